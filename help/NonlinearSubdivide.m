%NONLINEARSUBDIVIDE  Triadic refinement by median interpolation.
%   F = NonlinearSubdivide(V, D) reads the n values of V as the medians of a function over
%   n consecutive blocks of equal width and gives the 3n medians over the thirds of every
%   block. With D = 2 each block is refined by the quadratic whose medians over the block
%   and its two neighbours are the given ones (at the first and last block, over the block
%   and its two neighbours on one side); with D = 0 every value is repeated three times.
%
%   V  a row or column vector of n values (a matrix contributes its first n stored values,
%      n its number of columns); n >= 3 for D = 2.
%   D  the degree, truncated toward zero (2.5 is 2, -0.5 is 0). Degrees other than 0 and 2
%      give zeros, however large; NaN is refused.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   F is 1 x 3n. The refinement is nonlinear, but it commutes with adding a constant and
%   with scaling by a nonzero factor. When the first two medians agree within 1e-14 and
%   the third does not, the first block refines to a + 2(c - b)/9, a, a - (c - b)/9 (a, b,
%   c the first three values), and the last block likewise, mirrored.
%
%   Errors, in the order of the checks: "NonlinearSubdivide requires two input
%   arguments.", "NonlinearSubdivide requires one output argument."; for D,
%   "NonlinearSubdivide requires full double arrays" (D of another class, or sparse),
%   "NonlinearSubdivide requires a nonempty degree" (D = []), "NonlinearSubdivide requires
%   a numeric degree" (NaN); "NonlinearSubdivide requires at least three values for D =
%   2." (n of 0, 1 or 2 with D = 2); then "NonlinearSubdivide requires full double arrays"
%   for V, "NonlinearSubdivide requires a nonempty signal" (a shape such as 0 x 3, whose
%   length rule promises values it does not hold) and "NonlinearSubdivide requires arrays
%   of fewer than 2^31 elements" (3n of 2^31 or more).
%
%   Example:
%     F = NonlinearSubdivide([0 1 0], 2)
%     % [-112/135 0 16/27 128/135 143/135 128/135 16/27 0 -112/135]
%
%   See also LinearSubdivide, BlockMedianDecompose.

%!test
%! F = NonlinearSubdivide ([0 1 0], 2);
%! assert (F, [-112/135 0 16/27 128/135 143/135 128/135 16/27 0 -112/135], 1e-15);
%!test
%! % Worked refinements, each block in thirds: lines stay lines, square-root branches of
%! % the rules (0 1 4.2), a flat neighbour (0 1 1) and a flat first block (0 0 1).
%! assert (NonlinearSubdivide ([0 1 2], 2), (-1:7) / 3, 1e-15);
%! assert (NonlinearSubdivide ([1 2 4 8], 2), [8 9 11 14 18 23 28 36 46 58 72 88] / 9, 1e-14);
%! F = NonlinearSubdivide ([0 1 4.2], 2);
%! assert (F(1:6), [7 -8 7 55 135 247] / 135, 1e-14);
%! assert (NonlinearSubdivide ([0 1 1], 2), [-5 0 4 7 9 10 10 9 7] / 9, 1e-15);
%! assert (NonlinearSubdivide ([0 0 1], 2), [2 0 -1 -1 0 2 5 9 14] / 9, 1e-15);
%!test
%! % Degrees, orientation and the first n stored values of a matrix.
%! v = [3 7 -2 5];
%! assert (NonlinearSubdivide (v, 0), [3 3 3 7 7 7 -2 -2 -2 5 5 5]);
%! assert (NonlinearSubdivide (v, -0.5), NonlinearSubdivide (v, 0));
%! assert (NonlinearSubdivide (v, 2.5), NonlinearSubdivide (v, 2));
%! for D = [1 -1 3 1e300 -Inf]
%!   assert (NonlinearSubdivide (v, D), zeros (1, 12));
%! end
%! assert (NonlinearSubdivide (v', 2), NonlinearSubdivide (v, 2));
%! assert (NonlinearSubdivide ([v; 9 9 9 9], 2), NonlinearSubdivide ([3 9 7 9], 2));
%! assert (NonlinearSubdivide (zeros (1, 0), 0), zeros (1, 0));
%! assert (NonlinearSubdivide ([4 4 4 4], 2), 4 * ones (1, 12));
%!test
%! % It commutes with a v + b, a nonzero.
%! v = [0.3 -1.2 2.5 0.7 0.7 4 -3];
%! F = NonlinearSubdivide (v, 2);
%! assert (NonlinearSubdivide (-2.5 * v + 4, 2), -2.5 * F + 4, 1e-13);
%!error <NonlinearSubdivide requires two input arguments> F = NonlinearSubdivide ([1 2 3])
%!error <NonlinearSubdivide requires one output argument> NonlinearSubdivide ([1 2 3], 2)
%!error <NonlinearSubdivide requires full double arrays> F = NonlinearSubdivide ([1 2 3], int8 (2))
%!error <NonlinearSubdivide requires a nonempty degree> F = NonlinearSubdivide ([1 2 3], [])
%!error <NonlinearSubdivide requires a numeric degree> F = NonlinearSubdivide ([1 2 3], NaN)
%!error <NonlinearSubdivide requires at least three values for D = 2\.> F = NonlinearSubdivide ([1 2], 2)
%!error <NonlinearSubdivide requires at least three values for D = 2\.> F = NonlinearSubdivide ([], 2)
%!error <NonlinearSubdivide requires full double arrays> F = NonlinearSubdivide (single ([1 2 3]), 2)
%!error <NonlinearSubdivide requires a nonempty signal> F = NonlinearSubdivide (zeros (0, 3), 0)

%!demo
%! % One step on a bump read as block medians and as point values: the median-interpolating
%! % quadratic through (0, 1, 0) rises above 1 over the middle block. Then four steps.
%! v = [0 1 0];
%! printf ("NonlinearSubdivide:%s\n", sprintf (" %7.4f", NonlinearSubdivide (v, 2)));
%! printf ("LinearSubdivide:   %s\n", sprintf (" %7.4f", LinearSubdivide (v, 2)));
%! f = [0 0 1 0 0];
%! for k = 1:4
%!   f = NonlinearSubdivide (f, 2);
%! end
%! printf ("after four steps: %d values, from %.4f to %.4f\n", numel (f), min (f), max (f));
