%LOWPASSDECIMATE  One periodic low-pass analysis step with decimation.
%   Y = LowpassDecimate(X, H) filters the signal X of dyadic length n with the low-pass filter H
%   and keeps every second value (n/2 values):
%     y(i) = sum_k h(k) x(2i+k), indices mod n
%   (i and k counted from 0). The filter may be longer than the signal: it wraps around.
%
%   X  a row or column vector; for a matrix only the first column is used.
%   H  the low-pass filter, any shape, values in storage order.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   Y is a row when X has one row, otherwise a column, of n/2 values.
%
%   Errors, in the order of the checks: "LowpassDecimate requires two input arguments.",
%   "LowpassDecimate requires one output argument." (also when the result is not
%   assigned), "LowpassDecimate requires dyadic length" (n not a power of two, or empty),
%   "LowpassDecimate requires full double arrays" (an input of another class, or sparse),
%   "LowpassDecimate requires a nonempty signal" (a matrix with rows but no values, such
%   as 8 x 0), "LowpassDecimate requires arrays of fewer than 2^31 elements" (a filter of
%   2^31 values or more).
%
%   Example:
%     y = LowpassDecimate([1 2 3 4], [1 1]/sqrt(2))   % [3 7]/sqrt(2)
%
%   See also HighpassDecimate, LowpassExpand, HighpassExpand, CircDecompose.

%!test
%! y = LowpassDecimate ([1 2 3 4], [1 1] / sqrt (2));
%! assert (y, [3 7] / sqrt (2), 1e-15);
%!test   # the two expansions undo the two decimations; one step of CircDecompose
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));
%! rand ("seed", 3); x = rand (16, 1);
%! a = LowpassDecimate (x, h); d = HighpassDecimate (x, h);
%! assert (LowpassExpand (a, h) + HighpassExpand (d, h), x, 1e-14);
%! assert ([a; d], CircDecompose (x, 3, h));
%!test   # the filter wraps round a short signal; a row stays a row, a matrix gives its first column
%! assert (LowpassDecimate ([1 2], [1 10 100]), 121);
%! assert (LowpassDecimate ([1 2 3 4], [1 10 100 1000]), [4321 2143]);
%! assert (LowpassDecimate ([1 2 3 4; 5 6 7 8]', [1 1]), [3; 7]);
%! assert (LowpassDecimate ([1 2 3 4] + 1i, [1 1]), [3 7]);
%!error <LowpassDecimate requires two input arguments\.> LowpassDecimate ([1 2 3 4])
%!error <LowpassDecimate requires one output argument\.> LowpassDecimate ([1 2 3 4], [1 1])
%!error <LowpassDecimate requires dyadic length> y = LowpassDecimate ([], [1 1])
%!error <LowpassDecimate requires full double arrays> y = LowpassDecimate (single ([1 2]), [1 1])
%!error <LowpassDecimate requires a nonempty signal> y = LowpassDecimate (ones (8, 0), [1 1])
