%CIRCDECOMPOSE2D  Two-dimensional periodic orthogonal wavelet transform.
%   Y = CircDecompose2D(X, L, H) transforms the square image X, of side n = 2^J, down to
%   the coarsest level L. Each level filters the current top-left block down every column
%   and then along every row, with periodic wrap-around.
%
%   X  an n x n array.
%   L  the coarsest level, rounded half up; below 0 acts as 0, at or above J copies X.
%   H  the low-pass filter, any shape, values in storage order.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   Y is n x n. For each level j (s = 2^j) the top-left 2s x 2s block holds the coarse
%   corner (rows and columns 1..s), the row-direction details (rows 1..s, columns s+1..2s),
%   the column-direction details (rows s+1..2s, columns 1..s) and the diagonal details.
%
%   Errors, in the order of the checks: "CircDecompose2D requires 3 input arguments.",
%   "CircDecompose2D requires one output argument." (also when the result is not
%   assigned), "CircDecompose2D requires a square array" (checked before the side),
%   "CircDecompose2D requires dyadic length sides" (n not a power of two, or empty),
%   "CircDecompose2D requires full double arrays" (any input of another class, or
%   sparse), "CircDecompose2D requires a nonempty level" (L = []), "CircDecompose2D
%   requires a numeric level" (L is NaN), "CircDecompose2D requires arrays of fewer than
%   2^31 elements" (a filter or an image of 2^31 values or more).
%
%   Example:
%     Y = CircDecompose2D([1 2; 3 4], 0, [1 1]/sqrt(2))   % [5 1; 2 0]
%
%   See also CircRecompose2D, CircDecompose.

%!shared h
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));   % 4-tap Daubechies
%!test
%! Y = CircDecompose2D ([1 2; 3 4], 0, [1 1] / sqrt (2));
%! assert (Y, [5 1; 2 0], 1e-14);
%! X = reshape (1:16, 4, 4)';
%! Y = CircDecompose2D (X, 1, [1 1] / sqrt (2));
%! assert (Y, [7 11 1 1; 23 27 1 1; 4 4 0 0; 4 4 0 0], 1e-13);
%!test   # round trip at every level, the filter wrapping round the coarsest blocks
%! rand ("seed", 6); X = rand (16);
%! for L = -1:4
%!   assert (CircRecompose2D (CircDecompose2D (X, L, h), L, h), X, 1e-13);
%! end
%!test   # one level is the 1-D step down the columns, then along the rows
%! rand ("seed", 7); X = rand (8);
%! W = CircDecompose (eye (8), 2, h);
%! assert (CircDecompose2D (X, 2, h), W * X * W', 1e-13);
%! assert (CircDecompose2D (X, 3, h), X);
%! assert (CircDecompose2D (X, -2, h), CircDecompose2D (X, 0, h));
%! assert (CircDecompose2D (X + 1i, 0.5, h), CircDecompose2D (X, 1, h));
%!error <CircDecompose2D requires 3 input arguments\.> CircDecompose2D (ones (4), 0)
%!error <CircDecompose2D requires one output argument\.> CircDecompose2D (ones (4), 0, [1 1])
%!error <CircDecompose2D requires a square array> Y = CircDecompose2D (ones (4, 8), 0, [1 1])
%!error <CircDecompose2D requires a square array> Y = CircDecompose2D (1:4, 0, [1 1])
%!error <CircDecompose2D requires dyadic length sides> Y = CircDecompose2D (ones (6), 0, [1 1])
%!error <CircDecompose2D requires full double arrays> Y = CircDecompose2D (int16 (ones (2)), 0, [1 1])
%!error <CircDecompose2D requires a nonempty level> Y = CircDecompose2D (ones (2), [], [1 1])
%!error <CircDecompose2D requires a numeric level> Y = CircDecompose2D (ones (2), NaN, [1 1])
%!demo
%! # A smooth periodic 64 x 64 image: after three levels nearly all of its energy sits in the
%! # 8 x 8 coarse corner, and the inverse gives the image back.
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));
%! [c, r] = meshgrid ((0:63) / 64);
%! X = cos (2*pi*r) .* sin (2*pi*c);
%! Y = CircDecompose2D (X, 3, h);
%! corner = Y(1:8, 1:8);
%! printf ("energy in the 8 x 8 coarse corner: %.6f of the total\n", sum (corner(:) .^ 2) / sum (Y(:) .^ 2));
%! printf ("largest error after CircRecompose2D: %.2e\n", max (max (abs (CircRecompose2D (Y, 3, h) - X))));
