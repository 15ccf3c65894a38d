%BLOCKMEANDECOMPOSE  Average-interpolating pyramid transform.
%   WC = BlockMeanDecompose(X, L, D) gives the average-interpolating pyramid of the signal
%   X, of triadic length n = 3^J, down to the coarsest level L. Level j of the signal holds
%   the 3^j means of its samples over blocks of 3^(J-j); every level finer than L is
%   predicted from the next coarser one by average interpolation and only the difference
%   is kept.
%
%   X  a row or column vector of n values (a matrix contributes its first n stored values,
%      n its number of columns). X itself is never changed.
%   L  the coarsest level, truncated toward zero, with 1 <= L <= J; the value itself must
%      be at least 1 (0.5 is refused, 1.9 is used as 1).
%   D  the degree of the prediction, truncated toward zero: 0 repeats each mean three
%      times, 2 uses the quadratic whose means over the block and its two neighbours are
%      the given ones (one-sided at the first and last block).
%
%   WC is 1 x 2n: positions 1 .. 3^L hold the level-L means times 3^((J-L)/2); positions
%   3^j+1 .. 2*3^j hold, for j = L+1 .. J, level j minus its prediction, times 3^((J-j)/2);
%   all other positions are 0. L = J gives X followed by n zeros.
%
%   Every message names BlockMedianDecompose, as these texts always have:
%   "BlockMedianDecompose requires three input arguments.", "BlockMedianDecompose
%   requires one output argument.", "In BlockMedianDecompose: L must be >= 1",
%   "BlockMedianDecompose requires triadic length input", "In BlockMedianDecompose: L must
%   be <= log3(n)", "In BlockMedianDecompose: D must be 0 or 2".
%
%   Example:
%     WC = BlockMeanDecompose(1:9, 1, 0)
%     % [2 5 8]*sqrt(3), six zeros, then -1 0 1 -1 0 1 -1 0 1
%
%   See also BlockMeanRecompose, BlockMedianDecompose.
