%SINETRANSFORM3  Orthonormal inverse discrete sine transform (DST-III).
%   X = SineTransform3(Y) gives the orthonormal DST-III of Y, of dyadic length n = 2^J,
%   the inverse of SineTransform2, computed with a fast Hartley transform:
%     x(j) = sqrt(2/n) sum_k d(k) y(k) sin(pi (2j+1) (k+1) / (2n)),  d(n-1) = 1/sqrt(2), else 1
%   (j and k counted from 0).
%
%   Y  a row or column vector of n values; for a matrix with more than one row, n is the
%      number of rows and only the first column is transformed.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   X has the shape of Y; its first n values hold the transform (for a matrix the first
%   column, the other columns are zero). The angle constants of the fast transform differ
%   from pi by about 1e-9, so results agree with the exact transform to about 2e-10 times
%   norm(Y) for n >= 4, and SineTransform3(SineTransform2(X)) returns X to rounding for
%   n <= 8 and to about 2e-10 times norm(X) for larger n.
%
%   Errors, in the order of the checks: "SineTransform3 requires one input argument.",
%   "SineTransform3 requires one output argument.", "SineTransform3 requires dyadic length"
%   (n not a power of two, an empty Y, n above 2^30), "SineTransform3 requires full double
%   arrays" (Y of another class, or sparse), "SineTransform3 requires a nonempty signal" (a
%   shape such as 8 x 0, whose length rule promises values it does not hold),
%   "SineTransform3 requires arrays of fewer than 2^31 elements" (Y of 2^31 values or more,
%   or n >= 2^29, whose scratch of 4n values would not fit int indexing).
%
%   Example:
%     x = SineTransform3(SineTransform2([1 2 3 4]))   % 1 2 3 4
%
%   See also SineTransform2, CosineTransform3.

%!test
%! x = SineTransform3 (SineTransform2 ([1 2 3 4]));
%! assert (x, [1 2 3 4], 1e-14);
%!test
%! % Against the definition (the transpose of the DST-II); shapes as for SineTransform2.
%! for n = [8 64]
%!   [k, j] = ndgrid (0:n-1);
%!   S = sqrt (2 / n) * sin (pi * (2*j + 1) .* (k + 1) / (2*n));
%!   S(n, :) /= sqrt (2);
%!   y = cos (3 * (1:n))' + (1:n)' / n;
%!   assert (SineTransform3 (y), S' * y, 3e-10 * norm (y));
%! end
%! y = [3 -1 4 1 -5 9 2 -6];
%! assert (SineTransform3 ([y', ones(8, 2)]), [SineTransform3(y'), zeros(8, 2)]);
%! assert (SineTransform3 (y - 1i), SineTransform3 (y));
%! assert (SineTransform3 (-2.5), -2.5);
%! assert (SineTransform3 ([1 0]), [1 1] * 0.707106781186547);
%!test
%! % It undoes SineTransform2 and is undone by it.
%! y = [0.25 -3 7 1.5 -2 0 4 -1];
%! assert (SineTransform2 (SineTransform3 (y)), y, 1e-14);
%! y = sin (1:256);
%! assert (SineTransform2 (SineTransform3 (y)), y, 3e-10 * norm (y));
%!error <SineTransform3 requires one input argument> x = SineTransform3 ([1 2], [1 2])
%!error <SineTransform3 requires one output argument> SineTransform3 ([1 2])
%!error <SineTransform3 requires dyadic length> x = SineTransform3 (1:6)
%!error <SineTransform3 requires full double arrays> x = SineTransform3 ("ab")
%!error <SineTransform3 requires a nonempty signal> x = SineTransform3 (zeros (4, 0))
