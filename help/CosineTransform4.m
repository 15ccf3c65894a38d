%COSINETRANSFORM4  Orthonormal discrete cosine transform of type IV (DCT-IV).
%   Y = CosineTransform4(X) gives the orthonormal DCT-IV of the signal X, of dyadic length
%   n = 2^J, computed with one real FFT of length 8n:
%     y(k) = sqrt(2/n) sum_j x(j) cos(pi (2j+1) (2k+1) / (4n))
%   (j and k counted from 0). The transform is its own inverse.
%
%   X  a row or column vector of n values; for a matrix with more than one row, n is the
%      number of rows and only the first column is transformed.
%
%   Y has the shape of X; its first n values hold the transform (for a matrix the first
%   column, the other columns are zero). Applying it twice returns X to rounding (about
%   1e-14 at n = 256 for values of order 1), and it keeps the sum of squares.
%
%   Errors: "CosineTransform4 requires one input arguments." (the plural stands as it
%   always has), "CosineTransform4 requires one output argument.", "CosineTransform4
%   requires dyadic length".
%
%   Example:
%     y = CosineTransform4([1 2 3 4]);
%     x = CosineTransform4(y)   % 1 2 3 4
%
%   See also CosineTransform2, LocalCosineTree.
