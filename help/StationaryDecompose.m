%STATIONARYDECOMPOSE  Translation-invariant (stationary) wavelet transform.
%   T = StationaryDecompose(X, L, H) gives the shift table of the signal X, of dyadic
%   length n = 2^J, down to the coarsest level L: the periodic wavelet coefficients of
%   all 2^D circular shifts of X at once, D = J - L.
%
%   X  a row or column vector of n values (a matrix contributes its first column).
%   L  the coarsest level, rounded half up: floor(L + 0.5), with 0 <= L <= J.
%   H  the low-pass filter, any shape, its values in storage order. The high-pass filter
%      is g(k) = (-1)^k h(k), k counted from 0. Neither is checked or normalised.
%
%   T is n x (D+1). Column 1 holds the 2^D smooth blocks of level L (2^L values each);
%   column d+1 holds the details of level J-d as 2^d blocks of n/2^d values. At every
%   step a block is split as it stands and once more circularly shifted right by one
%   sample; the two results become the block's first and second child, so block 1 of
%   each column is the periodic transform of X (CircDecompose).
%
%   Errors: "StationaryDecompose requires three input arguments.", "StationaryDecompose
%   requires one output argument.", "StationaryDecompose requires dyadic length",
%   "StationaryTable requires D < log_2(n)" (L < 0), "StationaryTable requires D >= 0"
%   (L > J).
%
%   Example:
%     T = StationaryDecompose([1 2 3 4], 1, [1 1]/sqrt(2))
%     % [3 7 5 5; 1 1 -3 1]' / sqrt(2)
%
%   See also StationaryRecompose, CircDecompose, SubbandTree.
