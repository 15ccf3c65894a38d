%STATIONARYRECOMPOSE  Inverse of the translation-invariant wavelet transform.
%   X = StationaryRecompose(T, H) rebuilds a signal from the n x (D+1) shift table T made
%   by StationaryDecompose with the same low-pass filter H. At every level the rebuild
%   from the unshifted half and the shifted-back rebuild from the shifted half are
%   averaged, so for an orthonormal filter X is the original signal up to rounding.
%
%   T  the shift table: n = its number of rows (a power of two), D = columns - 1,
%      0 <= D <= log2(n).
%   H  the low-pass filter, any shape, its values in storage order.
%
%   X is a 1 x n row vector.
%
%   Errors: "StationaryRecompose requires two input arguments.", "StationaryRecompose
%   requires one output argument.", "StationaryRecompose requires dyadic length",
%   "StationaryRecompose requires D <= log_2(n)", "StationaryRecompose requires D >= 0"
%   (a table with no columns).
%
%   Example:
%     h = [1 1]/sqrt(2);
%     x = StationaryRecompose(StationaryDecompose([1 2 3 4], 0, h), h)   % 1 2 3 4
%
%   See also StationaryDecompose, CircRecompose.
