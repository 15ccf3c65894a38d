%LOWPASSDECIMATE  One periodic low-pass analysis step with decimation.
%   Y = LowpassDecimate(X, H) filters the signal X of dyadic length n with the low-pass filter H
%   and keeps every second value (n/2 values):
%     y(i) = sum_k h(k) x(2i+k), indices mod n
%   (i and k counted from 0). The filter may be longer than the signal: it wraps around.
%
%   X  a row or column vector; for a matrix only the first column is used.
%   H  the low-pass filter, any shape, values in storage order.
%
%   Y is a row when X has one row, otherwise a column, of n/2 values.
%
%   Errors: "LowpassDecimate requires two input arguments.", "LowpassDecimate requires one output
%   argument.", "LowpassDecimate requires dyadic length".
%
%   Example:
%     y = LowpassDecimate([1 2 3 4], [1 1]/sqrt(2))   % [3 7]/sqrt(2)
%
%   See also HighpassDecimate, LowpassExpand, HighpassExpand, CircDecompose.
