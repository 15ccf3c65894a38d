%LOWPASSEXPAND  One periodic low-pass synthesis step with upsampling.
%   Y = LowpassExpand(C, H) spreads the n coefficients C (n a power of two) over 2n values
%   through the filter, the transpose of the matching decimation:
%     y(2i) = sum_k h(2k) c(i-k) and y(2i+1) = sum_k h(2k+1) c(i-k), indices mod n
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
%   Errors, in the order of the checks: "LowpassExpand requires two input arguments.",
%   "LowpassExpand requires one output argument." (also when the result is not assigned),
%   "LowpassExpand requires dyadic length" (n not a power of two, or empty),
%   "LowpassExpand requires full double arrays" (an input of another class, or sparse),
%   "LowpassExpand requires a nonempty signal" (a matrix with rows but no values, such as
%   8 x 0), "LowpassExpand requires arrays of fewer than 2^31 elements" (a filter of 2^31
%   values or more, or C of 2^30 values, whose output is twice as long).
%
%   Example:
%     h = [1 1]/sqrt(2);
%     x = LowpassExpand([3 7]/sqrt(2), h) + HighpassExpand([1 1]/sqrt(2), h)   % 1 2 3 4
%
%   See also HighpassExpand, LowpassDecimate, HighpassDecimate.

%!test
%! h = [1 1] / sqrt (2);
%! x = LowpassExpand ([3 7] / sqrt (2), h) + HighpassExpand ([1 1] / sqrt (2), h);
%! assert (x, [1 2 3 4], 1e-14);
%!test   # the transpose of LowpassDecimate: <LowpassDecimate(x), c> = <x, LowpassExpand(c)>
%! h = [0.3 -1.2 2.5 0.7 -0.4];
%! rand ("seed", 4); x = rand (1, 16); c = rand (1, 8);
%! assert (LowpassDecimate (x, h) * c', x * LowpassExpand (c, h)', 1e-13);
%!test   # even outputs take the even taps, odd ones the odd taps; windows wrap; orientation kept
%! assert (LowpassExpand ([1 2], [1 10 100]), [1 + 200, 10, 2 + 100, 20]);
%! assert (LowpassExpand (3, [1 10 100 1000]), [303 3030]);
%! assert (LowpassExpand ([1; 2], [1 1]), [1; 1; 2; 2]);
%! assert (LowpassExpand ([1 2; 5 6], [1 1]), [1; 1; 5; 5]);
%!error <LowpassExpand requires two input arguments\.> LowpassExpand ()
%!error <LowpassExpand requires one output argument\.> LowpassExpand ([1 2], [1 1])
%!error <LowpassExpand requires dyadic length> y = LowpassExpand (1:3, [1 1])
%!error <LowpassExpand requires full double arrays> y = LowpassExpand ("ab", [1 1])
%!error <LowpassExpand requires a nonempty signal> y = LowpassExpand (ones (4, 0), [1 1])
