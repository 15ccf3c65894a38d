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
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   X is 1 x n, the signal up to rounding. L = J returns the first n values of WC.
%
%   Errors. Every message names BlockMedianRecompose, as these texts always have. In the
%   order of the checks: "BlockMedianRecompose requires three input arguments.",
%   "BlockMedianRecompose requires one output argument."; for L, "BlockMedianRecompose
%   requires full double arrays" (L of another class, or sparse), "BlockMedianRecompose
%   requires a nonempty level" (L = []), "In BlockMedianRecompose: L must be >= 1" (the
%   first value of L below 1, or NaN); "Input WC to BlockMedianRecompose is of
%   incompatible size" (half the length of WC, rounded down, not a power of three);
%   "BlockMedianRecompose requires full double arrays" for WC, "BlockMedianRecompose
%   requires a nonempty signal" (a shape such as 0 x 18, whose length rule promises values
%   it does not hold); "In BlockMedianRecompose: L must be <= log3(n)" (L above J after
%   truncation, Inf included); for D, "BlockMedianRecompose requires full double arrays",
%   "BlockMedianRecompose requires a nonempty degree" (D = []), "In BlockMedianRecompose:
%   D must be 0 or 2" (any other value after truncation, NaN and Inf included); then "In
%   BlockMedianRecompose: not enough memory for the work arrays" (the heap cannot supply
%   the work arrays of the transform).
%
%   Example:
%     s = sqrt(3);
%     X = BlockMeanRecompose([2*s 5*s 8*s zeros(1, 6) -1 0 1 -1 0 1 -1 0 1], 1, 0)   % 1:9
%
%   See also BlockMeanDecompose, BlockMedianRecompose.

%!test
%! s = sqrt (3);
%! X = BlockMeanRecompose ([2*s 5*s 8*s zeros(1, 6) -1 0 1 -1 0 1 -1 0 1], 1, 0);
%! assert (X, 1:9, 1e-14);
%! % D = 2 predicts the line from its means alone.
%! assert (BlockMeanRecompose ([2*s 5*s 8*s zeros(1, 15)], 1, 2), 1:9, 1e-14);
%!test
%! % The inverse of BlockMeanDecompose; a column WC, an odd extra value, truncated parameters.
%! x = cos (1:27) - (1:27) / 27;
%! for D = [0 2]
%!   WC = BlockMeanDecompose (x, 1, D);
%!   assert (BlockMeanRecompose (WC, 1, D), x, 1e-13);
%!   assert (BlockMeanRecompose ([WC, 99]', 1.9, D + 0.5), BlockMeanRecompose (WC, 1, D));
%! end
%! % L = J: the first n values of WC, whatever follows them.
%! assert (BlockMeanRecompose ([x, 1:27], 3, 0), x);
%!error <BlockMedianRecompose requires three input arguments> X = BlockMeanRecompose (1:18, 1)
%!error <BlockMedianRecompose requires one output argument> BlockMeanRecompose (1:18, 1, 0)
%!error <BlockMedianRecompose requires full double arrays> X = BlockMeanRecompose (1:18, int8 (1), 0)
%!error <BlockMedianRecompose requires a nonempty level> X = BlockMeanRecompose (1:18, [], 0)
%!error <In BlockMedianRecompose: L must be \x3e= 1> X = BlockMeanRecompose (1:18, 0.9, 0)
%!error <Input WC to BlockMedianRecompose is of incompatible size> X = BlockMeanRecompose (1:17, 1, 0)
%!error <Input WC to BlockMedianRecompose is of incompatible size> X = BlockMeanRecompose (1:5, 1, 0)
%!error <BlockMedianRecompose requires full double arrays> X = BlockMeanRecompose (single (1:18), 1, 0)
%!error <BlockMedianRecompose requires a nonempty signal> X = BlockMeanRecompose (zeros (0, 18), 1, 0)
%!error <In BlockMedianRecompose: L must be <= log3\(n\)> X = BlockMeanRecompose (1:18, 3, 0)
%!error <BlockMedianRecompose requires a nonempty degree> X = BlockMeanRecompose (1:18, 1, [])
%!error <In BlockMedianRecompose: D must be 0 or 2> X = BlockMeanRecompose (1:18, 1, -1)
