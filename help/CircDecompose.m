%CIRCDECOMPOSE  Periodic orthogonal wavelet transform.
%   Y = CircDecompose(X, L, H) transforms the signal X, of dyadic length n = 2^J, down to
%   the coarsest level L with the low-pass filter H and periodic wrap-around.
%
%   X  a row or column vector of n values; for a matrix with more than one row, every
%      column is a separate signal of n = (number of rows) values.
%   L  the coarsest level, rounded half up: floor(L + 0.5). A level below 0 acts as 0;
%      a level at or above J returns X unchanged.
%   H  the low-pass filter, any shape, its values in storage order. The high-pass filter
%      is g(k) = (-1)^k h(k), k counted from 0. Neither is checked or normalised.
%
%   Y has the shape of X. Each column holds, coarse to fine, the 2^L coarse coefficients
%   and then the details of levels L, L+1, ..., J-1 at positions 2^j+1 .. 2^(j+1).
%
%   Errors: "CircDecompose requires three input arguments.", "CircDecompose requires one
%   output argument.", "CircDecompose requires dyadic length" (n not a power of two).
%
%   Example:
%     y = CircDecompose([1 2 3 4], 0, [1 1]/sqrt(2))   % 5 2 0.7071 0.7071
%
%   See also CircRecompose, CircDecompose2D, LowpassDecimate.
