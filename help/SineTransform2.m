%SINETRANSFORM2  Orthonormal discrete sine transform (DST-II).
%   Y = SineTransform2(X) gives the orthonormal DST-II of the signal X, of dyadic length
%   n = 2^J, computed with a fast Hartley transform:
%     y(k) = sqrt(2/n) d(k) sum_j x(j) sin(pi (2j+1) (k+1) / (2n)),  d(n-1) = 1/sqrt(2), else 1
%   (j and k counted from 0). SineTransform3 is its inverse.
%
%   X  a row or column vector of n values; for a matrix with more than one row, n is the
%      number of rows and only the first column is transformed.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   Y has the shape of X; its first n values hold the transform (for a matrix the first
%   column, the other columns are zero). The angle constants of the fast transform differ
%   from pi by about 1e-9, so results agree with the exact transform to about 2e-10 times
%   norm(X) for n >= 4 (n = 1 returns X).
%
%   Errors, in the order of the checks: "SineTransform2 requires one input argument.",
%   "SineTransform2 requires one output argument.", "SineTransform2 requires dyadic length"
%   (n not a power of two, an empty X, n above 2^30), "SineTransform2 requires full double
%   arrays" (X of another class, or sparse), "SineTransform2 requires a nonempty signal" (a
%   shape such as 8 x 0, whose length rule promises values it does not hold),
%   "SineTransform2 requires arrays of fewer than 2^31 elements" (X of 2^31 values or more,
%   or n >= 2^29, whose scratch of 4n values would not fit int indexing).
%
%   Example:
%     y = SineTransform2([1 0])   % [1 1] * 0.707106781186547, 1/sqrt(2) to rounding
%
%   See also SineTransform3, CosineTransform2.

%!test
%! y = SineTransform2 ([1 0]);
%! assert (y, [1 1] * 0.707106781186547);
%! assert (y, [1 1] / sqrt (2), 1e-15);
%!test
%! % Against the definition; a row stays a row, a matrix gets its first column transformed.
%! for n = [8 64]
%!   [k, j] = ndgrid (0:n-1);
%!   S = sqrt (2 / n) * sin (pi * (2*j + 1) .* (k + 1) / (2*n));
%!   S(n, :) /= sqrt (2);
%!   x = cos (3 * (1:n)) + (1:n) / n;
%!   assert (SineTransform2 (x), (S * x')', 3e-10 * norm (x));
%! end
%! x = [3 -1 4 1 -5 9 2 -6];
%! assert (SineTransform2 ([x', ones(8, 2)]), [SineTransform2(x'), zeros(8, 2)]);
%! assert (SineTransform2 (x + 2i), SineTransform2 (x));
%! assert (SineTransform2 (-2.5), -2.5);
%!test
%! % SineTransform3 undoes it: to rounding for n <= 8, to about 2e-10 norm(x) beyond.
%! x = [0.25 -3 7 1.5 -2 0 4 -1];
%! assert (SineTransform3 (SineTransform2 (x)), x, 1e-14);
%! x = sin (1:256)';
%! assert (SineTransform3 (SineTransform2 (x)), x, 3e-10 * norm (x));
%!error <SineTransform2 requires one input argument> y = SineTransform2 ()
%!error <SineTransform2 requires one output argument> SineTransform2 ([1 2])
%!error <SineTransform2 requires dyadic length> y = SineTransform2 ([1 2 3])
%!error <SineTransform2 requires full double arrays> y = SineTransform2 (sparse ([1 2]))
%!error <SineTransform2 requires a nonempty signal> y = SineTransform2 (zeros (8, 0))
