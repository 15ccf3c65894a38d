%CIRCDECOMPOSE2D  Two-dimensional periodic orthogonal wavelet transform.
%   Y = CircDecompose2D(X, L, H) transforms the square image X, of side n = 2^J, down to
%   the coarsest level L. Each level filters the current top-left block down every column
%   and then along every row, with periodic wrap-around.
%
%   X  an n x n array.
%   L  the coarsest level, rounded half up; below 0 acts as 0, at or above J copies X.
%   H  the low-pass filter, any shape, values in storage order.
%
%   Y is n x n. For each level j (s = 2^j) the top-left 2s x 2s block holds the coarse
%   corner (rows and columns 1..s), the row-direction details (rows 1..s, columns s+1..2s),
%   the column-direction details (rows s+1..2s, columns 1..s) and the diagonal details.
%
%   Errors: "CircDecompose2D requires 3 input arguments.", "CircDecompose2D requires one
%   output argument.", "CircDecompose2D requires a square array", "CircDecompose2D
%   requires dyadic length sides".
%
%   Example:
%     Y = CircDecompose2D([1 2; 3 4], 0, [1 1]/sqrt(2))   % [5 1; 2 0]
%
%   See also CircRecompose2D, CircDecompose.
