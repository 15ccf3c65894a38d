%LOCALCOSINEREBUILD  Signal from a cosine packet table.
%   X = LocalCosineRebuild(T) synthesises every column of the n x (D+1) cosine packet
%   table T (as LocalCosineTree makes it) with the exact inverse of that level's analysis
%   (inverse DCT-IV of every block, then unfolding with the same bell) and returns the sum
%   over all columns as a 1 x n row. Further inputs are accepted and not read.
%
%   n = the number of rows of T, a power of two; D = the number of columns minus one,
%   0 <= D <= log2(n).
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse tables are refused.
%
%   Keeping for each part of the signal the blocks of one level (all else zero) rebuilds
%   the signal; so does keeping one column. The full table rebuilds (D+1) times it.
%
%   Errors, in the order of the checks: "LocalCosineRebuild requires one input argument."
%   (no input), "LocalCosineRebuild requires one output argument.", "LocalCosineRebuild
%   requires dyadic length" (the number of rows is not a power of two, or is 0, or is
%   above 2^30), "LocalCosineRebuild requires D <= log_2(n)" (more than log2(n) + 1
%   columns, e.g. a 1 x 8 row or an 8 x 5 table), "LocalCosineRebuild requires D >= 0" (a
%   table with no columns), "LocalCosineRebuild requires full double arrays" (T of another
%   class, or sparse), "LocalCosineRebuild requires arrays of fewer than 2^31 elements"
%   (n >= 2^28, whose n x 14 scratch would not fit int indexing).
%
%   Example:
%     x = rand(1, 16);
%     T = LocalCosineTree(x, 3, []);
%     B = zeros(16, 4);
%     B(1:8, 2) = T(1:8, 2); B(9:12, 3) = T(9:12, 3); B(13:16, 4) = T(13:16, 4);
%     max(abs(LocalCosineRebuild(B) - x))   % about 1e-15
%
%   See also LocalCosineTree, CosineTransform4, SubbandRebuild.

%!test
%! x = cos (1:16) + (1:16) / 16;
%! T = LocalCosineTree (x, 3, []);
%! B = zeros (16, 4);
%! B(1:8, 2) = T(1:8, 2); B(9:12, 3) = T(9:12, 3); B(13:16, 4) = T(13:16, 4);
%! assert (LocalCosineRebuild (B), x, 1e-14);
%!test
%! % The full table gives (D+1) times the signal, as a row also from a column; further
%! % inputs are not read.
%! x = (sin (1:32) + (1:32) / 32)';
%! T = LocalCosineTree (x, 5, []);
%! assert (size (T), [32 6]);
%! assert (LocalCosineRebuild (T), 6 * x', 1e-13);
%! assert (LocalCosineRebuild (T, "anything", {}), LocalCosineRebuild (T));
%! % One column is the inverse of that level alone; at D = 0 a DCT-IV.
%! assert (LocalCosineRebuild (x), CosineTransform4 (x)', 1e-14);
%! assert (LocalCosineRebuild (1.5), 1.5, 1e-15);
%!test
%! % A basis that takes each part of the signal from another level of a depth-4 table.
%! x = cos (3 * (1:64));
%! T = LocalCosineTree (x, 4, []);
%! B = zeros (64, 5);
%! B(1:32, 2) = T(1:32, 2);      % level 1, first half
%! B(33:36, 5) = T(33:36, 5);    % level 4
%! B(37:40, 5) = T(37:40, 5);
%! B(41:48, 4) = T(41:48, 4);    % level 3
%! B(49:64, 3) = T(49:64, 3);    % level 2
%! assert (LocalCosineRebuild (B), x, 1e-13);
%!error <LocalCosineRebuild requires one input argument> x = LocalCosineRebuild ()
%!error <LocalCosineRebuild requires one output argument> LocalCosineRebuild (zeros (4, 2))
%!error <LocalCosineRebuild requires dyadic length> x = LocalCosineRebuild (zeros (6, 2))
%!error <LocalCosineRebuild requires dyadic length> x = LocalCosineRebuild ([])
%!error <LocalCosineRebuild requires D <= log_2\(n\)> x = LocalCosineRebuild (1:8)
%!error <LocalCosineRebuild requires D <= log_2\(n\)> x = LocalCosineRebuild (zeros (8, 5))
%!error <LocalCosineRebuild requires D \x3e= 0> x = LocalCosineRebuild (zeros (8, 0))
%!error <LocalCosineRebuild requires full double arrays> x = LocalCosineRebuild (single (zeros (4, 2)))
