%CIRCDECOMPOSE  Periodic orthogonal wavelet transform.
%   Y = CircDecompose(X, L, H) transforms the signal X, of dyadic length n = 2^J, down to
%   the coarsest level L with the low-pass filter H and periodic wrap-around.
%
%   X  a row or column vector of n values; for a matrix with more than one row, every
%      column is a separate signal of n = (number of rows) values.
%   L  the coarsest level, rounded half up: floor(L + 0.5). A level below 0 acts as 0;
%      a level at or above J returns X unchanged.
%   H  the low-pass filter, any shape, its values in storage order. The high-pass filter
%      is g(k) = (-1)^k h(k), k counted from 0. Neither is checked or normalised.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   Y has the shape of X. Each column holds, coarse to fine, the 2^L coarse coefficients
%   and then the details of levels L, L+1, ..., J-1 at positions 2^j+1 .. 2^(j+1).
%
%   Errors, in the order of the checks: "CircDecompose requires three input arguments.",
%   "CircDecompose requires one output argument." (also when the result is not
%   assigned), "CircDecompose requires dyadic length" (n not a power of two, or empty),
%   "CircDecompose requires full double arrays" (any input of another class, or sparse),
%   "CircDecompose requires a nonempty level" (L = []), "CircDecompose requires a numeric
%   level" (L is NaN), "CircDecompose requires arrays of fewer than 2^31 elements" (a
%   filter or a signal of 2^31 values or more).
%
%   Example:
%     y = CircDecompose([1 2 3 4], 0, [1 1]/sqrt(2))   % 5 2 0.7071 0.7071
%
%   See also CircRecompose, CircDecompose2D, LowpassDecimate.

%!shared h, x
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));   % 4-tap Daubechies
%! rand ("seed", 1); x = rand (16, 3);
%!test
%! y = CircDecompose ([1 2 3 4], 0, [1 1] / sqrt (2));
%! assert (y, [5 2 1/sqrt(2) 1/sqrt(2)], 1e-15);
%!test   # round trip, every column on its own, every level
%! for L = -1:5
%!   y = CircDecompose (x, L, h);
%!   assert (CircRecompose (y, L, h), x, 1e-13);
%!   assert (y(:, 2), CircDecompose (x(:, 2), L, h));
%! end
%!test   # levels round half up; at or above J the signal comes back; complex reads its real part
%! assert (CircDecompose (x, 1.5, h), CircDecompose (x, 2, h));
%! assert (CircDecompose (x, 0.49, h), CircDecompose (x, 0, h));
%! assert (CircDecompose (x, 4, h), x);
%! assert (CircDecompose (x + 2i, 1, h), CircDecompose (x, 1, h));
%! assert (CircDecompose (1:8, 2, h), CircDecompose ((1:8)', 2, h)');
%!error <CircDecompose requires three input arguments\.> CircDecompose ([1 2 3 4], 0)
%!error <CircDecompose requires one output argument\.> CircDecompose ([1 2 3 4], 0, [1 1])
%!error <CircDecompose requires dyadic length> y = CircDecompose ([1 2 3], 0, [1 1])
%!error <CircDecompose requires dyadic length> y = CircDecompose (ones (6, 8), 0, [1 1])
%!error <CircDecompose requires full double arrays> y = CircDecompose (single ([1 2]), 0, [1 1])
%!error <CircDecompose requires full double arrays> y = CircDecompose ([1 2], 0, int8 ([1 1]))
%!error <CircDecompose requires a nonempty level> y = CircDecompose ([1 2], [], [1 1])
%!error <CircDecompose requires a numeric level> y = CircDecompose ([1 2], NaN, [1 1])
%!demo
%! # Keep the 16 largest of 256 Daubechies coefficients of a smooth signal and rebuild it.
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));
%! t = (0:255) / 256;
%! x = sin (2*pi*t) + 0.5 * cos (6*pi*t);
%! y = CircDecompose (x, 3, h);
%! [~, order] = sort (abs (y), "descend");
%! kept = zeros (size (y));
%! kept(order(1:16)) = y(order(1:16));
%! x16 = CircRecompose (kept, 3, h);
%! printf ("energy kept by 16 of 256 coefficients: %.6f\n", sum (kept .^ 2) / sum (y .^ 2));
%! printf ("largest error of the rebuilt signal:    %.2e\n", max (abs (x16 - x)));
