%NONLINEARSUBDIVIDE  Triadic refinement by median interpolation.
%   F = NonlinearSubdivide(V, D) reads the n values of V as the medians of a function over
%   n consecutive blocks of equal width and gives the 3n medians over the thirds of every
%   block. With D = 2 each block is refined by the quadratic whose medians over the block
%   and its two neighbours are the given ones (at the first and last block, over the block
%   and its two neighbours on one side); with D = 0 every value is repeated three times.
%
%   V  a row or column vector of n values (a matrix contributes its first n stored values,
%      n its number of columns); n >= 3 for D = 2.
%   D  the degree, truncated toward zero. Degrees other than 0 and 2 give zeros.
%
%   F is 1 x 3n. The refinement is nonlinear, but it commutes with adding a constant and
%   with scaling by a nonzero factor.
%
%   Errors: "NonlinearSubdivide requires two input arguments.", "NonlinearSubdivide
%   requires one output argument.", "NonlinearSubdivide requires at least three values
%   for D = 2.".
%
%   Example:
%     F = NonlinearSubdivide([0 1 0], 2)
%     % [-112/135 0 16/27 128/135 143/135 128/135 16/27 0 -112/135]
%
%   See also LinearSubdivide, BlockMedianDecompose.
