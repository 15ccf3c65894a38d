%COSINETRANSFORM2  Orthonormal discrete cosine transform (DCT-II).
%   Y = CosineTransform2(X) gives the orthonormal DCT-II of the signal X, of dyadic length
%   n = 2^J, computed with a fast Hartley transform:
%     y(k) = sqrt(2/n) c(k) sum_j x(j) cos(pi (2j+1) k / (2n)),  c(0) = 1/sqrt(2), else 1
%   (j and k counted from 0). CosineTransform3 is its inverse.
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
%   norm(X) for n >= 4 (n = 1 returns X, n = 2 gives [1 0] -> [1 1] * 0.707106781186547).
%
%   Errors, in the order of the checks: "CosineTransform2 requires one input argument.",
%   "CosineTransform2 requires one output argument.", "CosineTransform2 requires dyadic
%   length" (n not a power of two, an empty X, n above 2^30), "CosineTransform2 requires
%   full double arrays" (X of another class, or sparse), "CosineTransform2 requires a
%   nonempty signal" (a shape such as 8 x 0, whose length rule promises values it does not
%   hold), "CosineTransform2 requires arrays of fewer than 2^31 elements" (X of 2^31 values
%   or more, or n >= 2^29, whose scratch of 4n values would not fit int indexing).
%
%   Example:
%     y = CosineTransform2([1 1 1 1])   % [2 0 0 0]
%
%   See also CosineTransform3, SineTransform2, CosineTransform4.

%!test
%! y = CosineTransform2 ([1 1 1 1]);
%! assert (y, [2 0 0 0], 1e-15);
%!test
%! % Against the definition; a row stays a row, a matrix gets its first column transformed.
%! for n = [8 64]
%!   [k, j] = ndgrid (0:n-1);
%!   C = sqrt (2 / n) * cos (pi * (2*j + 1) .* k / (2*n));
%!   C(1, :) /= sqrt (2);
%!   x = cos (3 * (1:n)) + (1:n) / n;
%!   assert (CosineTransform2 (x), (C * x')', 3e-10 * norm (x));
%! end
%! x = [3 -1 4 1 -5 9 2 -6];
%! assert (CosineTransform2 ([x', ones(8, 2)]), [CosineTransform2(x'), zeros(8, 2)]);
%! assert (CosineTransform2 (x + 2i), CosineTransform2 (x));
%! assert (CosineTransform2 (-2.5), -2.5);
%! assert (CosineTransform2 ([1 0]), [1 1] * 0.707106781186547);
%!test
%! % CosineTransform3 undoes it: to rounding for n <= 8, to about 2e-10 norm(x) beyond.
%! x = [0.25 -3 7 1.5 -2 0 4 -1];
%! assert (CosineTransform3 (CosineTransform2 (x)), x, 1e-14);
%! x = sin (1:256)';
%! assert (CosineTransform3 (CosineTransform2 (x)), x, 3e-10 * norm (x));
%!error <CosineTransform2 requires one input argument> y = CosineTransform2 ()
%!error <CosineTransform2 requires one output argument> CosineTransform2 ([1 2])
%!error <CosineTransform2 requires dyadic length> y = CosineTransform2 ([1 2 3])
%!error <CosineTransform2 requires dyadic length> y = CosineTransform2 ([])
%!error <CosineTransform2 requires full double arrays> y = CosineTransform2 (single ([1 2]))
%!error <CosineTransform2 requires a nonempty signal> y = CosineTransform2 (zeros (8, 0))

%!demo
%! % A smooth signal needs few cosine coefficients.
%! n = 64;
%! t = ((0:n-1) + 0.5) / n;
%! x = exp (-t) + t.^2;
%! y = CosineTransform2 (x);
%! share = cumsum (sort (y.^2, "descend")) / sum (y.^2);
%! printf ("%d of %d DCT-II coefficients hold 99.99%% of the energy\n", ...
%!         find (share >= 0.9999, 1), n);
%! printf ("the first five: %s\n", sprintf (" %.4f", y(1:5)));
