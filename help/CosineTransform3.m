%COSINETRANSFORM3  Orthonormal inverse discrete cosine transform (DCT-III).
%   X = CosineTransform3(Y) gives the orthonormal DCT-III of Y, of dyadic length n = 2^J,
%   the inverse of CosineTransform2, computed with a fast Hartley transform:
%     x(j) = sqrt(2/n) sum_k c(k) y(k) cos(pi (2j+1) k / (2n)),  c(0) = 1/sqrt(2), else 1
%   (j and k counted from 0).
%
%   Y  a row or column vector of n values; for a matrix with more than one row, n is the
%      number of rows and only the first column is transformed.
%
%   X has the shape of Y; its first n values hold the transform (for a matrix the first
%   column, the other columns are zero). CosineTransform3(CosineTransform2(X)) returns X
%   to rounding for n <= 8 and to about 1e-9 for larger n (the angle constants of the
%   fast transform differ from pi by about 1e-9).
%
%   Errors: "CosineTransform3 requires one input argument.", "CosineTransform3 requires
%   one output argument.", "CosineTransform3 requires dyadic length".
%
%   Example:
%     x = CosineTransform3(CosineTransform2([1 2 3 4]))   % 1 2 3 4
%
%   See also CosineTransform2, SineTransform3, CosineTransform4.
