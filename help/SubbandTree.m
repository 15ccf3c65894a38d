%SUBBANDTREE  Wavelet packet table in sequency order.
%   T = SubbandTree(X, D, H) splits the signal X, of dyadic length n = 2^J, into the
%   complete wavelet packet table down to depth D: every packet of level d-1 is split by
%   one periodic low-pass and one high-pass filter-and-decimate step into two packets of
%   half the length at level d.
%
%   X  a row or column vector of n values (a matrix contributes its first column).
%   D  the depth, rounded half up: floor(D + 0.5), with 0 <= D <= J.
%   H  the low-pass filter, any shape, its values in storage order. The high-pass filter
%      is g(k) = (-1)^k h(k), k counted from 0. Neither is checked or normalised.
%
%   T is n x (D+1); column d+1 holds the 2^d packets of level d, n/2^d values each, in
%   sequency order: a parent in an even slot puts its low-pass child first, a parent in
%   an odd slot its high-pass child. With the Haar filter, slot k of the last column of
%   a table with D = J is (up to sign) the inner product with the Walsh function of k
%   sign changes.
%
%   Errors: "SubbandTree requires three input arguments.", "SubbandTree requires one
%   output argument.", "SubbandTree requires dyadic length", "SubbandTree requires
%   D < log_2(n)" (D > J), "SubbandTree requires D >= 0".
%
%   Example:
%     T = SubbandTree([1 2 3 4], 2, [1 1]/sqrt(2))
%     % columns: [1 2 3 4], [3 7 1 1]/sqrt(2), [5 2 0 1]
%
%   See also SubbandRebuild, StationaryDecompose, CircDecompose.
