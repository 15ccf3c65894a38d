%SUBBANDREBUILD  Signal from a wavelet packet table.
%   X = SubbandRebuild(T, H) rebuilds a signal from an n x (D+1) packet table in the
%   layout of SubbandTree, made with the same low-pass filter H. Working from the deepest
%   column up, every packet becomes its own table entries plus the synthesis of its two
%   children, so every entry of T is added in. A table that keeps the SubbandTree
%   coefficients of the packets of one basis and zeros elsewhere gives back the signal
%   (for an orthonormal filter, up to rounding); the complete table gives D+1 times it.
%
%   T  the packet table: n = its number of rows (a power of two), D = columns - 1,
%      0 <= D <= log2(n).
%   H  the low-pass filter, any shape, its values in storage order.
%
%   X is a 1 x n row vector.
%
%   Errors: "SubbandRebuild requires two input arguments.", "SubbandRebuild requires one
%   output argument.", "SubbandRebuild requires dyadic length", "SubbandRebuild requires
%   D <= log_2(n)", "SubbandRebuild requires D >= 0" (a table with no columns).
%
%   Example:
%     h = [1 1]/sqrt(2);
%     T = SubbandTree([1 2 3 4], 2, h);
%     B = zeros(4, 3); B(1:2, 2) = T(1:2, 2); B(3:4, 3) = T(3:4, 3);
%     x = SubbandRebuild(B, h)   % 1 2 3 4
%
%   See also SubbandTree, StationaryRecompose.
