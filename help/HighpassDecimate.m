%HIGHPASSDECIMATE  One periodic high-pass analysis step with decimation.
%   Y = HighpassDecimate(X, H) filters the signal X of dyadic length n with the low-pass filter H
%   and keeps every second value (n/2 values):
%     y(i) = sum_k g(k) x(2i+1-k), indices mod n, g(k) = (-1)^k h(k)
%   (i and k counted from 0). The filter may be longer than the signal: it wraps around.
%
%   X  a row or column vector; for a matrix only the first column is used.
%   H  the low-pass filter, any shape, values in storage order.
%
%   Y is a row when X has one row, otherwise a column, of n/2 values.
%
%   Errors: "HighpassDecimate requires two input arguments.", "HighpassDecimate requires one output
%   argument.", "HighpassDecimate requires dyadic length".
%
%   Example:
%     y = HighpassDecimate([1 2 3 4], [1 1]/sqrt(2))   % [1 1]/sqrt(2)
%
%   See also LowpassDecimate, LowpassExpand, HighpassExpand, CircDecompose.
