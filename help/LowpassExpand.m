%LOWPASSEXPAND  One periodic low-pass synthesis step with upsampling.
%   Y = LowpassExpand(C, H) spreads the n coefficients C (n a power of two) over 2n values
%   through the filter, the transpose of the matching decimation:
%     y(2i) = sum_k h(2k) c(i-k) and y(2i+1) = sum_k h(2k+1) c(i-k), indices mod n
%   (counted from 0). Add the low-pass and high-pass expansions to undo one analysis step.
%
%   C  a row or column vector; for a matrix only the first column is used.
%   H  the low-pass filter, any shape, values in storage order.
%
%   Y is a row when C has one row, otherwise a column, of 2n values.
%
%   Errors: "LowpassExpand requires two input arguments.", "LowpassExpand requires one output
%   argument.", "LowpassExpand requires dyadic length".
%
%   Example:
%     h = [1 1]/sqrt(2);
%     x = LowpassExpand([3 7]/sqrt(2), h) + HighpassExpand([1 1]/sqrt(2), h)   % 1 2 3 4
%
%   See also HighpassExpand, LowpassDecimate, HighpassDecimate.
