%COSINETRANSFORM4  Orthonormal discrete cosine transform of type IV (DCT-IV).
%   Y = CosineTransform4(X) gives the orthonormal DCT-IV of the signal X, of dyadic length
%   n = 2^J, computed with one real FFT of length 8n:
%     y(k) = sqrt(2/n) sum_j x(j) cos(pi (2j+1) (2k+1) / (4n))
%   (j and k counted from 0). The transform is its own inverse.
%
%   X  a row or column vector of n values; for a matrix with more than one row, n is the
%      number of rows and only the first column is transformed.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   Y has the shape of X; its first n values hold the transform (for a matrix the first
%   column, the other columns are zero). Applying it twice returns X to rounding (about
%   1e-14 at n = 256 for values of order 1), and it keeps the sum of squares.
%
%   Errors, in the order of the checks: "CosineTransform4 requires one input arguments."
%   (the plural stands as it always has), "CosineTransform4 requires one output argument.",
%   "CosineTransform4 requires dyadic length" (n not a power of two, an empty X, n above
%   2^30), "CosineTransform4 requires full double arrays" (X of another class, or sparse),
%   "CosineTransform4 requires a nonempty signal" (a shape such as 8 x 0, whose length rule
%   promises values it does not hold), "CosineTransform4 requires arrays of fewer than 2^31
%   elements" (X of 2^31 values or more, or n >= 2^28, whose scratch of 8n values would not
%   fit int indexing).
%
%   Example:
%     y = CosineTransform4([1 2 3 4]);
%     x = CosineTransform4(y)   % 1 2 3 4
%
%   See also CosineTransform2, LocalCosineTree.

%!test
%! y = CosineTransform4 ([1 2 3 4]);
%! assert (CosineTransform4 (y), [1 2 3 4], 1e-14);
%!test
%! % Against the definition, for a row, a column and the first column of a matrix.
%! for n = [1 2 8 64]
%!   [k, j] = ndgrid (0:n-1);
%!   C = sqrt (2 / n) * cos (pi * (2*j + 1) .* (2*k + 1) / (4*n));
%!   x = cos (3 * (1:n)) + (1:n) / n;
%!   assert (CosineTransform4 (x), (C * x')', 1e-14 * norm (x));
%!   assert (CosineTransform4 (x'), CosineTransform4 (x)');
%! end
%! x = [3 -1 4 1 -5 9 2 -6]';
%! assert (CosineTransform4 ([x, ones(8, 2)]), [CosineTransform4(x), zeros(8, 2)]);
%! assert (CosineTransform4 (x + 2i), CosineTransform4 (x));
%!test
%! % Its own inverse, keeping the sum of squares.
%! x = sin (1:256);
%! y = CosineTransform4 (x);
%! assert (CosineTransform4 (y), x, 3e-14);
%! assert (sumsq (y), sumsq (x), -2e-14);  % relative
%!error <CosineTransform4 requires one input arguments> y = CosineTransform4 ()
%!error <CosineTransform4 requires one output argument> CosineTransform4 ([1 2])
%!error <CosineTransform4 requires dyadic length> y = CosineTransform4 (1:3)
%!error <CosineTransform4 requires full double arrays> y = CosineTransform4 (true (1, 4))
%!error <CosineTransform4 requires a nonempty signal> y = CosineTransform4 (zeros (8, 0))

%!demo
%! % A DCT-IV basis vector comes back as a single coefficient.
%! n = 32; k = 5;
%! x = sqrt (2 / n) * cos (pi * (2 * (0:n-1) + 1) * (2*k + 1) / (4*n));
%! y = CosineTransform4 (x);
%! [~, at] = max (abs (y));
%! others = y([1:at-1, at+1:n]);
%! printf ("largest coefficient: index %d (k = %d), value %.15f\n", at - 1, k, y(at));
%! printf ("all others below %.1e\n", max (abs (others)));
%! printf ("twice gives the input back to %.1e\n", max (abs (CosineTransform4 (y) - x)));
