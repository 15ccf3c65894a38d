%SYMMETRICRECOMPOSE  Inverse periodic biorthogonal wavelet transform with symmetric filters.
%   X = SymmetricRecompose(WC, L, HT, H) rebuilds the signal from coefficients WC laid out
%   as SymmetricDecompose(X, L, HT, H) writes them (coarse values first, then the details
%   of levels L .. J-1). Pass the same pair in the same order as to SymmetricDecompose:
%   the synthesis uses H and the partner of HT. For a biorthogonal pair it returns X up
%   to rounding.
%
%   WC  a vector of n = 2^J coefficients, or a matrix with one set per column.
%   L   the coarsest level, rounded half up; below 0 acts as 0, at or above J copies WC.
%   HT  the analysis low-pass filter, any shape, values in storage order; its partner
%       (signs alternating away from the centre tap) is the synthesis high-pass filter.
%   H   the synthesis low-pass filter, any shape, values in storage order.
%
%   X has the shape of WC.
%
%   Errors: "SymmetricRecompose requires four input arguments.", "SymmetricRecompose
%   requires one output argument.", "SymmetricRecompose requires dyadic length".
%
%   Example:
%     ht = sqrt(2)*[-1 2 6 2 -1]/8; h = sqrt(2)*[1 2 1]/4;
%     x = SymmetricRecompose(SymmetricDecompose(0:7, 2, ht, h), 2, ht, h)   % 0:7
%
%   See also SymmetricDecompose, CircRecompose.
