%LOCALCOSINEREBUILD  Signal from a cosine packet table.
%   X = LocalCosineRebuild(T) synthesises every column of the n x (D+1) cosine packet
%   table T (as LocalCosineTree makes it) with the exact inverse of that level's analysis
%   (inverse DCT-IV of every block, then unfolding with the same bell) and returns the sum
%   over all columns as a 1 x n row. Further inputs are accepted and not read.
%
%   n = the number of rows of T, a power of two; D = the number of columns minus one,
%   0 <= D <= log2(n).
%
%   Keeping for each part of the signal the blocks of one level (all else zero) rebuilds
%   the signal; so does keeping one column. The full table rebuilds (D+1) times it.
%
%   Errors: "LocalCosineRebuild requires one input argument.", "LocalCosineRebuild
%   requires one output argument.", "LocalCosineRebuild requires dyadic length",
%   "LocalCosineRebuild requires D <= log_2(n)", "LocalCosineRebuild requires D >= 0".
%
%   Example:
%     x = rand(1, 16);
%     T = LocalCosineTree(x, 3, []);
%     B = zeros(16, 4);
%     B(1:8, 2) = T(1:8, 2); B(9:12, 3) = T(9:12, 3); B(13:16, 4) = T(13:16, 4);
%     max(abs(LocalCosineRebuild(B) - x))   % about 1e-15
%
%   See also LocalCosineTree, CosineTransform4, SubbandRebuild.
