%HIGHPASSEXPAND  One periodic high-pass synthesis step with upsampling.
%   Y = HighpassExpand(C, H) spreads the n coefficients C (n a power of two) over 2n values
%   through the filter, the transpose of the matching decimation:
%     y(2t+1) = sum_k g(2k) d(t+k) and y(2t) = sum_k g(2k+1) d(t+k), indices mod n, g(k) = (-1)^k h(k)
%   (counted from 0). Add the low-pass and high-pass expansions to undo one analysis step.
%
%   C  a row or column vector; for a matrix only the first column is used.
%   H  the low-pass filter, any shape, values in storage order.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   Y is a row when C has one row, otherwise a column, of 2n values.
%
%   Errors, in the order of the checks: "HighpassExpand requires two input arguments.",
%   "HighpassExpand requires one output argument." (also when the result is not
%   assigned), "HighpassExpand requires dyadic length" (n not a power of two, or empty),
%   "HighpassExpand requires full double arrays" (an input of another class, or sparse),
%   "HighpassExpand requires a nonempty signal" (a matrix with rows but no values, such as
%   8 x 0), "HighpassExpand requires arrays of fewer than 2^31 elements" (a filter of 2^31
%   values or more, or C of 2^30 values, whose output is twice as long).
%
%   Example:
%     h = [1 1]/sqrt(2);
%     x = HighpassExpand([1 1]/sqrt(2), h) + LowpassExpand([3 7]/sqrt(2), h)   % 1 2 3 4
%
%   See also LowpassExpand, LowpassDecimate, HighpassDecimate.

%!test
%! h = [1 1] / sqrt (2);
%! x = HighpassExpand ([1 1] / sqrt (2), h) + LowpassExpand ([3 7] / sqrt (2), h);
%! assert (x, [1 2 3 4], 1e-14);
%!test   # the transpose of HighpassDecimate: <HighpassDecimate(x), d> = <x, HighpassExpand(d)>
%! h = [0.3 -1.2 2.5 0.7 -0.4];
%! rand ("seed", 5); x = rand (1, 16); d = rand (1, 8);
%! assert (HighpassDecimate (x, h) * d', x * HighpassExpand (d, h)', 1e-13);
%!test   # odd outputs take the even taps of g, even ones the odd taps; windows wrap
%! assert (HighpassExpand ([1 2], [1 10 100]), [-10, 1 + 200, -20, 2 + 100]);
%! assert (HighpassExpand (3, [1 10 100 1000]), [-3030 303]);
%! assert (HighpassExpand ([1; 2], [1 1]), [-1; 1; -2; 2]);
%!error <HighpassExpand requires two input arguments\.> HighpassExpand ([1 2])
%!error <HighpassExpand requires one output argument\.> HighpassExpand ([1 2], [1 1])
%!error <HighpassExpand requires dyadic length> y = HighpassExpand (ones (3, 2), [1 1])
%!error <HighpassExpand requires full double arrays> y = HighpassExpand ([1 2], single ([1 1]))
%!error <HighpassExpand requires a nonempty signal> y = HighpassExpand (ones (2, 0), [1 1])
