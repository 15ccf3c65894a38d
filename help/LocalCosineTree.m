%LOCALCOSINETREE  Cosine packet (local cosine) table.
%   T = LocalCosineTree(X, D, ANY) cuts the signal X, of dyadic length n = 2^J, at every
%   level d = 0 .. D into 2^d blocks of n/2^d samples, folds each block with its
%   neighbours by a smooth bell around every inner boundary, and stores the orthonormal
%   DCT-IV of each folded block. The two outer ends of the signal are never folded.
%
%   X    a row or column vector of n values (a matrix contributes its first column).
%   D    the depth: the first value plus one half, truncated toward zero (1.5 gives 2,
%        -0.7 gives 0), with -1 <= D <= 30. D = -1 gives an n x 0 table; for D > J the
%        columns of levels finer than one sample are zero.
%   ANY  must be given and is not read.
%
%   T is n x (D+1); column d+1 holds level d, its blocks in time order (block b on the
%   rows of the samples it covers), lowest frequency first. The bell's half-width is
%   half a block of the finest level, (n/2^D)/2, the same at every level, so nothing is
%   folded when D >= J. Column 1 is the DCT-IV of X (CosineTransform4), and every column
%   has the sum of squares of X.
%
%   Errors: "LocalCosineTree requires three input arguments.", "LocalCosineTree requires
%   one output argument.", "LocalCosineTree requires dyadic length", "LocalCosineTree
%   requires D >= -1", "LocalCosineTree requires D <= 30".
%
%   Example:
%     T = LocalCosineTree([1 2 3 4], 2, [])
%     % column 1: DCT-IV of [1 2 3 4]; column 2: DCT-IVs of [1 2] and [3 4];
%     % column 3: [1 2 3 4] (one-point transforms)
%
%   See also LocalCosineRebuild, CosineTransform4, SubbandTree.
