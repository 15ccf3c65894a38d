%BLOCKMEANRECOMPOSE  Inverse of the average-interpolating pyramid transform.
%   X = BlockMeanRecompose(WC, L, D) rebuilds the signal of length n from its pyramid WC
%   (BlockMeanDecompose with the same L and D): the level-L means are rescaled, then every
%   finer level is predicted by average interpolation and its rescaled differences are
%   added.
%
%   WC a row or column vector of 2n values, n = 3^J; an odd last value is ignored (for a
%      matrix the length is its number of columns, read from its first stored values).
%   L  the coarsest level, truncated toward zero, with 1 <= L <= J; the value itself must
%      be at least 1.
%   D  the degree, truncated toward zero: 0 or 2, as given to BlockMeanDecompose.
%
%   X is 1 x n, the signal up to rounding. L = J returns the first n values of WC.
%
%   Every message names BlockMedianRecompose, as these texts always have:
%   "BlockMedianRecompose requires three input arguments.", "BlockMedianRecompose
%   requires one output argument.", "In BlockMedianRecompose: L must be >= 1", "Input WC
%   to BlockMedianRecompose is of incompatible size", "In BlockMedianRecompose: L must be
%   <= log3(n)", "In BlockMedianRecompose: D must be 0 or 2".
%
%   Example:
%     s = sqrt(3);
%     X = BlockMeanRecompose([2*s 5*s 8*s zeros(1, 6) -1 0 1 -1 0 1 -1 0 1], 1, 0)   % 1:9
%
%   See also BlockMeanDecompose, BlockMedianRecompose.
