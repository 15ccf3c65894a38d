%SINETRANSFORM3  Orthonormal inverse discrete sine transform (DST-III).
%   X = SineTransform3(Y) gives the orthonormal DST-III of Y, of dyadic length n = 2^J,
%   the inverse of SineTransform2, computed with a fast Hartley transform:
%     x(j) = sqrt(2/n) sum_k d(k) y(k) sin(pi (2j+1) (k+1) / (2n)),  d(n-1) = 1/sqrt(2), else 1
%   (j and k counted from 0).
%
%   Y  a row or column vector of n values; for a matrix with more than one row, n is the
%      number of rows and only the first column is transformed.
%
%   X has the shape of Y; its first n values hold the transform (for a matrix the first
%   column, the other columns are zero). SineTransform3(SineTransform2(X)) returns X to
%   rounding for n <= 8 and to about 1e-9 for larger n (the angle constants of the fast
%   transform differ from pi by about 1e-9).
%
%   Errors: "SineTransform3 requires one input argument.", "SineTransform3 requires one
%   output argument.", "SineTransform3 requires dyadic length".
%
%   Example:
%     x = SineTransform3(SineTransform2([1 2 3 4]))   % 1 2 3 4
%
%   See also SineTransform2, CosineTransform3.
