%CIRCRECOMPOSE2D  Inverse two-dimensional periodic orthogonal wavelet transform.
%   X = CircRecompose2D(Y, L, H) rebuilds the square image from coefficients laid out as
%   CircDecompose2D(X, L, H) writes them, undoing each level's row pass and then its
%   column pass.
%
%   Y  an n x n array, n = 2^J.
%   L  the coarsest level, rounded half up; below 0 acts as 0, at or above J copies Y.
%   H  the low-pass filter, any shape, values in storage order.
%
%   X is n x n.
%
%   Errors: "CircRecompose2D requires 3 input arguments.", "CircRecompose2D requires one
%   output argument.", "CircRecompose2D requires a square array", "CircRecompose2D
%   requires dyadic length sides".
%
%   Example:
%     X = CircRecompose2D([5 1; 2 0], 0, [1 1]/sqrt(2))   % [1 2; 3 4]
%
%   See also CircDecompose2D, CircRecompose.
