%BLOCKMEDIANRECOMPOSE  Inverse of the median-interpolating pyramid transform.
%   X = BlockMedianRecompose(WC, L, D) rebuilds the signal of length n from its pyramid WC
%   (BlockMedianDecompose with the same L and D): the level-L medians are rescaled, then
%   every finer level is predicted by median interpolation (NonlinearSubdivide) and its
%   rescaled differences are added.
%
%   WC a row or column vector of 2n values, n = 3^J (an odd last value is ignored).
%   L  the coarsest level, truncated toward zero, with 1 <= L <= J.
%   D  the degree, truncated toward zero: 0 or 2, as given to BlockMedianDecompose.
%
%   X is 1 x n, the signal up to rounding. L = J returns the first n values of WC.
%
%   Errors: "BlockMedianRecompose requires three input arguments.", "BlockMedianRecompose
%   requires one output argument.", "In BlockMedianRecompose: L must be >= 1", "Input WC
%   to BlockMedianRecompose is of incompatible size", "In BlockMedianRecompose: L must be
%   <= log3(n)", "In BlockMedianRecompose: D must be 0 or 2".
%
%   Example:
%     s = sqrt(3);
%     X = BlockMedianRecompose([2*s 5*s 7*s zeros(1, 6) -1 0 7 -1 0 1 0 1 -7], 1, 0)
%     % [1 2 9 4 5 6 7 8 0]
%
%   See also BlockMedianDecompose, NonlinearSubdivide, BlockMeanRecompose.
