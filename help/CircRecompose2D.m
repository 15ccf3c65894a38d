%CIRCRECOMPOSE2D  Inverse two-dimensional periodic orthogonal wavelet transform.
%   X = CircRecompose2D(Y, L, H) rebuilds the square image from coefficients laid out as
%   CircDecompose2D(X, L, H) writes them, undoing each level's row pass and then its
%   column pass.
%
%   Y  an n x n array, n = 2^J.
%   L  the coarsest level, rounded half up; below 0 acts as 0, at or above J copies Y.
%   H  the low-pass filter, any shape, values in storage order.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   X is n x n.
%
%   Errors, in the order of the checks: "CircRecompose2D requires 3 input arguments.",
%   "CircRecompose2D requires one output argument." (also when the result is not
%   assigned), "CircRecompose2D requires a square array" (checked before the side),
%   "CircRecompose2D requires dyadic length sides" (n not a power of two, or empty),
%   "CircRecompose2D requires full double arrays" (any input of another class, or
%   sparse), "CircRecompose2D requires a nonempty level" (L = []), "CircRecompose2D
%   requires a numeric level" (L is NaN), "CircRecompose2D requires arrays of fewer than
%   2^31 elements" (a filter or an array of 2^31 values or more).
%
%   Example:
%     X = CircRecompose2D([5 1; 2 0], 0, [1 1]/sqrt(2))   % [1 2; 3 4]
%
%   See also CircDecompose2D, CircRecompose.

%!test
%! X = CircRecompose2D ([5 1; 2 0], 0, [1 1] / sqrt (2));
%! assert (X, [1 2; 3 4], 1e-14);
%!test   # round trip from random coefficients; levels round half up, out-of-range levels clamp
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));
%! rand ("seed", 8); Y = rand (8);
%! for L = [0 1 2]
%!   assert (CircDecompose2D (CircRecompose2D (Y, L, h), L, h), Y, 1e-13);
%! end
%! assert (CircRecompose2D (Y, 1.5, h), CircRecompose2D (Y, 2, h));
%! assert (CircRecompose2D (Y, -4, h), CircRecompose2D (Y, 0, h));
%! assert (CircRecompose2D (Y, 3, h), Y);
%! assert (CircRecompose2D (7, 0, h), 7);
%!error <CircRecompose2D requires 3 input arguments\.> CircRecompose2D (ones (4), 0, [1 1], 1)
%!error <CircRecompose2D requires one output argument\.> CircRecompose2D (ones (4), 0, [1 1])
%!error <CircRecompose2D requires a square array> X = CircRecompose2D (ones (2, 4), 0, [1 1])
%!error <CircRecompose2D requires dyadic length sides> X = CircRecompose2D (ones (3), 0, [1 1])
%!error <CircRecompose2D requires dyadic length sides> X = CircRecompose2D ([], 0, [1 1])
%!error <CircRecompose2D requires full double arrays> X = CircRecompose2D (ones (2), 0, "a")
%!error <CircRecompose2D requires a nonempty level> X = CircRecompose2D (ones (2), [], [1 1])
%!error <CircRecompose2D requires a numeric level> X = CircRecompose2D (ones (2), NaN, [1 1])
