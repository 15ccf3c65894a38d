%LINEARSUBDIVIDE  Triadic refinement by quadratic interpolation of point values.
%   F = LinearSubdivide(V, D) reads the n values of V as the values of a function at the
%   centres of n consecutive blocks of equal width and gives the 3n values at the centres of
%   the thirds of every block. With D = 2 each block is refined by the quadratic through the
%   centres of the block and its two neighbours (at the first and last block, the block and
%   its two neighbours on one side); with D = 0 every value is repeated three times.
%
%   V  a row or column vector of n values (a matrix contributes its first n stored values,
%      n its number of columns); n >= 3 for D = 2.
%   D  the degree, truncated toward zero (2.5 is 2, -0.5 is 0). Degrees other than 0 and 2
%      give zeros, however large; NaN is refused.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   F is 1 x 3n, linear in V; every quadratic is reproduced exactly, up to rounding.
%
%   Errors, in the order of the checks: "LinearSubdivide requires two input arguments.",
%   "LinearSubdivide requires one output argument."; for D, "LinearSubdivide requires full
%   double arrays" (D of another class, or sparse), "LinearSubdivide requires a nonempty
%   degree" (D = []), "LinearSubdivide requires a numeric degree" (NaN); "LinearSubdivide
%   requires at least three values for D = 2." (n of 0, 1 or 2 with D = 2); then
%   "LinearSubdivide requires full double arrays" for V, "LinearSubdivide requires a
%   nonempty signal" (a shape such as 0 x 3, whose length rule promises values it does not
%   hold) and "LinearSubdivide requires arrays of fewer than 2^31 elements" (3n of 2^31 or
%   more).
%
%   Example:
%     F = LinearSubdivide([0 1 0], 2)
%     % [-7 0 5 8 9 8 5 0 -7] / 9
%
%   See also NonlinearSubdivide, BlockMedianDecompose.

%!test
%! F = LinearSubdivide ([0 1 0], 2);
%! assert (F, [-7 0 5 8 9 8 5 0 -7] / 9, 1e-15);
%!test
%! % A quadratic sampled at the block centres k + 1/2 comes back at the centres of the
%! % thirds, k + 1/6, k + 1/2, k + 5/6, at both edges too; and the map is linear.
%! q = @(t) 2 - t + 0.5 * t.^2;
%! k = 0:6;
%! t = reshape ([k + 1/6; k + 1/2; k + 5/6], 1, []);
%! assert (LinearSubdivide (q (k + 1/2), 2), q (t), 1e-13);
%! assert (LinearSubdivide ([1 2 4 8], 2), [8 9 11 14 18 23 28 36 46 58 72 88] / 9, 1e-14);
%! u = [0.3 -1.2 2.5 0.7 4];
%! w = [1 0 -2 5 0.5];
%! assert (LinearSubdivide (2*u - 3*w, 2), 2 * LinearSubdivide (u, 2) - 3 * LinearSubdivide (w, 2), 1e-14);
%!test
%! % Degrees, orientation and the first n stored values of a matrix.
%! v = [3 7 -2 5];
%! assert (LinearSubdivide (v, 0), [3 3 3 7 7 7 -2 -2 -2 5 5 5]);
%! assert (LinearSubdivide (v, -0.5), LinearSubdivide (v, 0));
%! assert (LinearSubdivide (v, 2.5), LinearSubdivide (v, 2));
%! for D = [1 -1 3 1e300 Inf]
%!   assert (LinearSubdivide (v, D), zeros (1, 12));
%! end
%! assert (LinearSubdivide (v', 2), LinearSubdivide (v, 2));
%! assert (LinearSubdivide ([v; 9 9 9 9], 2), LinearSubdivide ([3 9 7 9], 2));
%! assert (LinearSubdivide (zeros (1, 0), 0), zeros (1, 0));
%!error <LinearSubdivide requires two input arguments> F = LinearSubdivide ([1 2 3], 2, 0)
%!error <LinearSubdivide requires one output argument> LinearSubdivide ([1 2 3], 2)
%!error <LinearSubdivide requires full double arrays> F = LinearSubdivide ([1 2 3], single (2))
%!error <LinearSubdivide requires a nonempty degree> F = LinearSubdivide ([1 2 3], [])
%!error <LinearSubdivide requires a numeric degree> F = LinearSubdivide ([1 2 3], NaN)
%!error <LinearSubdivide requires at least three values for D = 2\.> F = LinearSubdivide ([1 2], 2)
%!error <LinearSubdivide requires full double arrays> F = LinearSubdivide (uint8 ([1 2 3]), 0)
%!error <LinearSubdivide requires a nonempty signal> F = LinearSubdivide (zeros (0, 3), 0)
