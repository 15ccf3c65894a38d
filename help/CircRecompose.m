%CIRCRECOMPOSE  Inverse periodic orthogonal wavelet transform.
%   X = CircRecompose(Y, L, H) rebuilds the signal from coefficients Y laid out as
%   CircDecompose(X, L, H) writes them (coarse values first, then the details of levels
%   L .. J-1), with the low-pass filter H. With an orthonormal filter it returns X up to
%   rounding.
%
%   Y  a vector of n = 2^J coefficients, or a matrix with one set per column.
%   L  the coarsest level, rounded half up; below 0 acts as 0, at or above J copies Y.
%   H  the low-pass filter, any shape, values in storage order.
%
%   X has the shape of Y.
%
%   Errors: "CircRecompose requires three input arguments.", "CircRecompose requires one
%   output argument.", "CircRecompose requires dyadic length".
%
%   Example:
%     h = [1 1]/sqrt(2);
%     x = CircRecompose(CircDecompose([1 2 3 4], 0, h), 0, h)   % 1 2 3 4
%
%   See also CircDecompose, CircRecompose2D.
