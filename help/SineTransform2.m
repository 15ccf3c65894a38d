%SINETRANSFORM2  Orthonormal discrete sine transform (DST-II).
%   Y = SineTransform2(X) gives the orthonormal DST-II of the signal X, of dyadic length
%   n = 2^J, computed with a fast Hartley transform:
%     y(k) = sqrt(2/n) d(k) sum_j x(j) sin(pi (2j+1) (k+1) / (2n)),  d(n-1) = 1/sqrt(2), else 1
%   (j and k counted from 0). SineTransform3 is its inverse.
%
%   X  a row or column vector of n values; for a matrix with more than one row, n is the
%      number of rows and only the first column is transformed.
%
%   Y has the shape of X; its first n values hold the transform (for a matrix the first
%   column, the other columns are zero). The angle constants of the fast transform differ
%   from pi by about 1e-9, so results agree with the exact transform to about 1e-10 for
%   n = 4 and 8 and about 1e-9 for larger n.
%
%   Errors: "SineTransform2 requires one input argument.", "SineTransform2 requires one
%   output argument.", "SineTransform2 requires dyadic length".
%
%   Example:
%     y = SineTransform2([1 0])   % [1 1]/sqrt(2)
%
%   See also SineTransform3, CosineTransform2.
