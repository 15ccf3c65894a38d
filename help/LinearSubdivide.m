%LINEARSUBDIVIDE  Triadic refinement by quadratic interpolation of point values.
%   F = LinearSubdivide(V, D) reads the n values of V as the values of a function at the
%   centres of n consecutive blocks of equal width and gives the 3n values at the centres of
%   the thirds of every block. With D = 2 each block is refined by the quadratic through the
%   centres of the block and its two neighbours (at the first and last block, the block and
%   its two neighbours on one side); with D = 0 every value is repeated three times.
%
%   V  a row or column vector of n values (a matrix contributes its first n stored values,
%      n its number of columns); n >= 3 for D = 2.
%   D  the degree, truncated toward zero. Degrees other than 0 and 2 give zeros.
%
%   F is 1 x 3n, linear in V.
%
%   Errors: "LinearSubdivide requires two input arguments.", "LinearSubdivide requires one
%   output argument.", "LinearSubdivide requires at least three values for D = 2.".
%
%   Example:
%     F = LinearSubdivide([0 1 0], 2)
%     % [-7 0 5 8 9 8 5 0 -7] / 9
%
%   See also NonlinearSubdivide, BlockMedianDecompose.
