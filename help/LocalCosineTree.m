%LOCALCOSINETREE  Cosine packet (local cosine) table.
%   T = LocalCosineTree(X, D, ANY) cuts the signal X, of dyadic length n = 2^J, at every
%   level d = 0 .. D into 2^d blocks of n/2^d samples, folds each block with its
%   neighbours by a smooth bell around every inner boundary, and stores the orthonormal
%   DCT-IV of each folded block. The two outer ends of the signal are never folded.
%
%   X    a row or column vector of n values (a matrix contributes its first column).
%   D    the depth: trunc(v + 0.5), v + 0.5 truncated toward zero, for the first value v
%        of the input:
%          v >= 30.5          refused: "LocalCosineTree requires D <= 30" (Inf included)
%          0.5 <= v < 30.5    depth 1 .. 30, v rounded half up (1.5 and 2.49 give 2)
%          -1.5 < v < 0.5     depth 0, a one-column table (v = -1 and -0.7 included)
%          -2.5 < v <= -1.5   depth -1, an n x 0 table (e.g. v = -1.5 or -2)
%          v <= -2.5          refused: "LocalCosineTree requires D >= -1" (-Inf included)
%        For depths J < D <= 30 the columns of levels finer than one sample are zero.
%   ANY  must be given and is not read: it may be anything, of any class or size.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse signals and depths are refused.
%
%   T is n x (D+1), whatever the orientation of X; column d+1 holds level d, its blocks in
%   time order (block b on the rows of the samples it covers), lowest frequency first. The
%   bell's half-width is half a block of the finest level, (n/2^D)/2, the same at every
%   level, so nothing is folded when D >= J. Column 1 is the DCT-IV of X
%   (CosineTransform4) to rounding, and every column has the sum of squares of X.
%
%   Errors, in the order of the checks: "LocalCosineTree requires three input arguments.",
%   "LocalCosineTree requires one output argument.", "LocalCosineTree requires dyadic
%   length" (n not a power of two, an empty X, n above 2^30); for the depth
%   "LocalCosineTree requires full double arrays" (a depth of another class, or sparse),
%   "LocalCosineTree requires a nonempty depth" (D = []), "LocalCosineTree requires a
%   numeric depth" (NaN), "LocalCosineTree requires D >= -1", "LocalCosineTree requires
%   D <= 30" (as above); then "LocalCosineTree requires full double arrays" for X,
%   "LocalCosineTree requires a nonempty signal" (a shape such as 8 x 0, whose length rule
%   promises values it does not hold), and "LocalCosineTree requires arrays of fewer than
%   2^31 elements" (a table of 2^31 values or more, or n >= 2^28, whose scratch of 13n
%   values would not fit int indexing).
%
%   Example:
%     T = LocalCosineTree([1 2 3 4], 2, [])
%     % column 1: DCT-IV of [1 2 3 4]; column 2: DCT-IVs of [1 2] and [3 4];
%     % column 3: [1 2 3 4] (one-point transforms)
%
%   See also LocalCosineRebuild, CosineTransform4, SubbandTree.

%!test
%! T = LocalCosineTree ([1 2 3 4], 2, []);
%! assert (size (T), [4 3]);
%! assert (T(:, 1), CosineTransform4 ([1 2 3 4]'), 1e-15);
%! assert (T(:, 2), [CosineTransform4([1 2]'); CosineTransform4([3 4]')], 1e-15);
%! assert (T(:, 3), [1 2 3 4]', 1e-15);
%!test
%! % The depth is trunc(v + 0.5) of the first value v: the number of columns is D + 1.
%! x = [1 2 3 4];
%! cases = [-2.49 0; -2 0; -1.5 0; -1.49 1; -1 1; -0.7 1; 0.49 1; 0.5 2; 1.5 3; 2.49 3; 30.49 31];
%! for c = cases'
%!   assert (size (LocalCosineTree (x, c(1), [])), [4 c(2)]);
%! end
%! assert (size (LocalCosineTree (x, [1 7], [])), [4 2]);
%! % Levels finer than one sample stay zero; the bell is then empty at every level.
%! T = LocalCosineTree (x, 4, []);
%! assert (T(:, 1:3), LocalCosineTree (x, 2, []));
%! assert (T(:, 4:5), zeros (4, 2));
%!test
%! % n = 8, D = 2: a one-sample bell, P = sin(3 pi/8), M = cos(3 pi/8), at every inner
%! % boundary; the outer ends are not folded.
%! x = [3 -1 4 1 -5 9 2 -6]';
%! P = sin (3 * pi / 8);
%! M = cos (3 * pi / 8);
%! T = LocalCosineTree (x, 2, []);
%! assert (T(:, 1), CosineTransform4 (x), 1e-14);
%! left = [x(1:3); P * x(4) - M * x(5)];
%! right = [P * x(5) + M * x(4); x(6:8)];
%! assert (T(:, 2), [CosineTransform4(left); CosineTransform4(right)], 1e-14);
%! u = [x(1); P*x(2) - M*x(3); P*x(3) + M*x(2); P*x(4) - M*x(5); ...
%!      P*x(5) + M*x(4); P*x(6) - M*x(7); P*x(7) + M*x(6); x(8)];
%! blocks = arrayfun (@(b) CosineTransform4 (u(2*b-1:2*b)), 1:4, "uniformoutput", false);
%! assert (T(:, 3), vertcat (blocks{:}), 1e-14);
%!test
%! % Every column keeps the energy; orientation and the third input do not matter;
%! % each column alone rebuilds the signal.
%! x = sin (1:64) + (1:64) / 64;
%! T = LocalCosineTree (x, 4, []);
%! assert (sumsq (T), repmat (sumsq (x), 1, 5), -1e-14);
%! assert (LocalCosineTree (x', 4, {}), T);
%! assert (LocalCosineTree ([x', ones(64, 1)], 4, single (1)), T);
%! assert (LocalCosineTree (x, 4, sparse (1)), T);
%! for d = 1:5
%!   B = zeros (size (T));
%!   B(:, d) = T(:, d);
%!   assert (LocalCosineRebuild (B), x, 1e-13);
%! end
%!error <LocalCosineTree requires three input arguments> T = LocalCosineTree ([1 2], 1)
%!error <LocalCosineTree requires one output argument> LocalCosineTree ([1 2], 1, [])
%!error <LocalCosineTree requires dyadic length> T = LocalCosineTree (1:6, 1, [])
%!error <LocalCosineTree requires dyadic length> T = LocalCosineTree ([], 1, [])
%!error <LocalCosineTree requires full double arrays> T = LocalCosineTree ([1 2], single (1), [])
%!error <LocalCosineTree requires full double arrays> T = LocalCosineTree (single ([1 2]), 1, [])
%!error <LocalCosineTree requires a nonempty depth> T = LocalCosineTree ([1 2], [], [])
%!error <LocalCosineTree requires a numeric depth> T = LocalCosineTree ([1 2], NaN, [])
%!error <LocalCosineTree requires D \x3e= -1> T = LocalCosineTree ([1 2], -2.5, [])
%!error <LocalCosineTree requires D \x3e= -1> T = LocalCosineTree ([1 2], -Inf, [])
%!error <LocalCosineTree requires D <= 30> T = LocalCosineTree ([1 2], 30.5, [])
%!error <LocalCosineTree requires D <= 30> T = LocalCosineTree ([1 2], Inf, [])
%!error <LocalCosineTree requires a nonempty signal> T = LocalCosineTree (zeros (8, 0), 1, [])

%!demo
%! % A steady tone is sparsest at level 0, a short burst at the finest level: the table
%! % offers both, and a basis may take each part of a signal from the level that suits it.
%! n = 256;
%! t = (0:n-1) + 0.5;
%! D = 5;
%! tone = cos (pi * 20.5 * t / n);
%! burst = exp (-((t - 70) / 4).^2) .* cos (0.3 * pi * t);
%! signals = {"tone", tone; "burst", burst};
%! for s = 1:2
%!   T = LocalCosineTree (signals{s, 2}, D, []);
%!   printf ("%-5s: coefficients holding 99.9%% of the energy, level 0 .. %d:", signals{s, 1}, D);
%!   for d = 0:D
%!     c = sort (T(:, d+1).^2, "descend");
%!     printf (" %3d", find (cumsum (c) >= 0.999 * sum (c), 1));
%!   end
%!   printf ("\n");
%! end
