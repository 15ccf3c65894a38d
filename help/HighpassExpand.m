%HIGHPASSEXPAND  One periodic high-pass synthesis step with upsampling.
%   Y = HighpassExpand(C, H) spreads the n coefficients C (n a power of two) over 2n values
%   through the filter, the transpose of the matching decimation:
%     y(2t+1) = sum_k g(2k) d(t+k) and y(2t) = sum_k g(2k+1) d(t+k), indices mod n, g(k) = (-1)^k h(k)
%   (counted from 0). Add the low-pass and high-pass expansions to undo one analysis step.
%
%   C  a row or column vector; for a matrix only the first column is used.
%   H  the low-pass filter, any shape, values in storage order.
%
%   Y is a row when C has one row, otherwise a column, of 2n values.
%
%   Errors: "HighpassExpand requires two input arguments.", "HighpassExpand requires one output
%   argument.", "HighpassExpand requires dyadic length".
%
%   Example:
%     h = [1 1]/sqrt(2);
%     x = HighpassExpand([1 1]/sqrt(2), h) + LowpassExpand([3 7]/sqrt(2), h)   % 1 2 3 4
%
%   See also LowpassExpand, LowpassDecimate, HighpassDecimate.
