%BLOCKMEDIANRECOMPOSE  Inverse of the median-interpolating pyramid transform.
%   X = BlockMedianRecompose(WC, L, D) rebuilds the signal of length n from its pyramid WC
%   (BlockMedianDecompose with the same L and D): the level-L medians are rescaled, then
%   every finer level is predicted by median interpolation (NonlinearSubdivide) and its
%   rescaled differences are added.
%
%   WC a row or column vector of 2n values, n = 3^J; an odd last value is ignored (for a
%      matrix the length is its number of columns, read from its first stored values).
%   L  the coarsest level, truncated toward zero, with 1 <= L <= J; the value itself must
%      be at least 1.
%   D  the degree, truncated toward zero: 0 or 2, as given to BlockMedianDecompose.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   X is 1 x n, the signal up to rounding. L = J returns the first n values of WC.
%
%   Errors, in the order of the checks: "BlockMedianRecompose requires three input
%   arguments.", "BlockMedianRecompose requires one output argument."; for L,
%   "BlockMedianRecompose requires full double arrays" (L of another class, or sparse),
%   "BlockMedianRecompose requires a nonempty level" (L = []), "In BlockMedianRecompose: L
%   must be >= 1" (the first value of L below 1, or NaN); "Input WC to BlockMedianRecompose
%   is of incompatible size" (half the length of WC, rounded down, not a power of three);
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
%     X = BlockMedianRecompose([2*s 5*s 7*s zeros(1, 6) -1 0 7 -1 0 1 0 1 -7], 1, 0)
%     % [1 2 9 4 5 6 7 8 0]
%
%   See also BlockMedianDecompose, NonlinearSubdivide, BlockMeanRecompose.

%!test
%! s = sqrt (3);
%! X = BlockMedianRecompose ([2*s 5*s 7*s zeros(1, 6) -1 0 7 -1 0 1 0 1 -7], 1, 0);
%! assert (X, [1 2 9 4 5 6 7 8 0], 1e-14);
%! % D = 2 predicts the line from its medians alone.
%! assert (BlockMedianRecompose ([3*s 6*s 9*s zeros(1, 15)], 1, 2), 2:10, 1e-14);
%!test
%! % The inverse of BlockMedianDecompose; a column WC, an odd extra value, truncated
%! % parameters.
%! x = [3 -1 4 1 -5 9 2 -6 5 3 -5 8 9 -7 9 3 2 -3 8 4 -6 2 6 4 -3 3 8];
%! for D = [0 2]
%!   WC = BlockMedianDecompose (x, 1, D);
%!   assert (BlockMedianRecompose (WC, 1, D), x, 1e-13);
%!   assert (BlockMedianRecompose ([WC, 99]', 1.9, D + 0.5), BlockMedianRecompose (WC, 1, D));
%! end
%! % L = J: the first n values of WC, whatever follows them.
%! assert (BlockMedianRecompose ([x, 1:27], 3, 0), x);
%!test
%! % Level by level: the coarse medians rescaled, then NonlinearSubdivide plus the details.
%! WC = [6 -3 12, 0 0 0 0 0 0, 1 -1 2 0 0 1 -2 3 0];
%! level1 = [6 -3 12] / sqrt (3);
%! assert (BlockMedianRecompose (WC, 1, 2), NonlinearSubdivide (level1, 2) + WC(10:18), 1e-14);
%!error <BlockMedianRecompose requires three input arguments> X = BlockMedianRecompose (1:18, 1)
%!error <BlockMedianRecompose requires one output argument> BlockMedianRecompose (1:18, 1, 0)
%!error <BlockMedianRecompose requires full double arrays> X = BlockMedianRecompose (1:18, "a", 0)
%!error <BlockMedianRecompose requires a nonempty level> X = BlockMedianRecompose (1:18, [], 0)
%!error <In BlockMedianRecompose: L must be \x3e= 1> X = BlockMedianRecompose (1:18, NaN, 0)
%!error <Input WC to BlockMedianRecompose is of incompatible size> X = BlockMedianRecompose (1:16, 1, 0)
%!error <BlockMedianRecompose requires full double arrays> X = BlockMedianRecompose (sparse (1:18), 1, 0)
%!error <BlockMedianRecompose requires a nonempty signal> X = BlockMedianRecompose (zeros (0, 18), 1, 0)
%!error <In BlockMedianRecompose: L must be <= log3\(n\)> X = BlockMedianRecompose (1:18, 3, 0)
%!error <BlockMedianRecompose requires a nonempty degree> X = BlockMedianRecompose (1:18, 1, [])
%!error <In BlockMedianRecompose: D must be 0 or 2> X = BlockMedianRecompose (1:18, 1, Inf)
