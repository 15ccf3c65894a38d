%HIGHPASSDECIMATE  One periodic high-pass analysis step with decimation.
%   Y = HighpassDecimate(X, H) filters the signal X of dyadic length n with the low-pass filter H
%   and keeps every second value (n/2 values):
%     y(i) = sum_k g(k) x(2i+1-k), indices mod n, g(k) = (-1)^k h(k)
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
%   Errors, in the order of the checks: "HighpassDecimate requires two input arguments.",
%   "HighpassDecimate requires one output argument." (also when the result is not
%   assigned), "HighpassDecimate requires dyadic length" (n not a power of two, or empty),
%   "HighpassDecimate requires full double arrays" (an input of another class, or sparse),
%   "HighpassDecimate requires a nonempty signal" (a matrix with rows but no values, such
%   as 8 x 0), "HighpassDecimate requires arrays of fewer than 2^31 elements" (a filter of
%   2^31 values or more).
%
%   Example:
%     y = HighpassDecimate([1 2 3 4], [1 1]/sqrt(2))   % [1 1]/sqrt(2)
%
%   See also LowpassDecimate, LowpassExpand, HighpassExpand, CircDecompose.

%!test
%! y = HighpassDecimate ([1 2 3 4], [1 1] / sqrt (2));
%! assert (y, [1 1] / sqrt (2), 1e-15);
%!test   # the two expansions undo the two decimations, also with a filter longer than the signal
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));
%! for x = {[0.5 -2], [3 1 4 1 5 9 2 6]}
%!   x = x{1};
%!   y = LowpassExpand (LowpassDecimate (x, h), h) + HighpassExpand (HighpassDecimate (x, h), h);
%!   assert (y, x, 1e-14);
%! end
%!test   # the window runs backwards from the odd sample and wraps; g alternates from +h(1)
%! assert (HighpassDecimate ([1 2 3 4], [1 10 100 1000]), [2 - 10 + 400 - 3000, 4 - 30 + 200 - 1000]);
%! assert (HighpassDecimate ([1 2], [1 10 100]), 2 - 10 + 200);
%! assert (HighpassDecimate ((1:8)', [1 1]), [1; 1; 1; 1]);
%! assert (HighpassDecimate ([(1:4)', ones(4, 1)], [1 1]), [1; 1]);
%! assert (size (HighpassDecimate (7, [1 1])), [1 0]);
%!error <HighpassDecimate requires two input arguments\.> HighpassDecimate ([1 2 3 4], [1 1], 0)
%!error <HighpassDecimate requires one output argument\.> HighpassDecimate ([1 2 3 4], [1 1])
%!error <HighpassDecimate requires dyadic length> y = HighpassDecimate (1:6, [1 1])
%!error <HighpassDecimate requires full double arrays> y = HighpassDecimate ([1 2], true (1, 2))
%!error <HighpassDecimate requires a nonempty signal> y = HighpassDecimate (ones (8, 0), [1 1])
