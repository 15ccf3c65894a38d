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
%   D  the degree of the prediction, truncated toward zero (2.7 is 2, -0.5 is 0): 0 repeats
%      each mean three times, 2 uses the quadratic whose means over the block and its two
%      neighbours are the given ones (one-sided at the first and last block).
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   WC is 1 x 2n: positions 1 .. 3^L hold the level-L means times 3^((J-L)/2); positions
%   3^j+1 .. 2*3^j hold, for j = L+1 .. J, level j minus its prediction, times 3^((J-j)/2);
%   all other positions are 0. L = J gives X followed by n zeros.
%
%   Errors. Every message names BlockMedianDecompose, as these texts always have. In the
%   order of the checks: "BlockMedianDecompose requires three input arguments.",
%   "BlockMedianDecompose requires one output argument."; for L, "BlockMedianDecompose
%   requires full double arrays" (L of another class, or sparse), "BlockMedianDecompose
%   requires a nonempty level" (L = []), "In BlockMedianDecompose: L must be >= 1" (the
%   first value of L below 1, or NaN); "BlockMedianDecompose requires triadic length input"
%   (n not a power of three, 0, or above 3^19); "BlockMedianDecompose requires full double
%   arrays" for X, "BlockMedianDecompose requires a nonempty signal" (a shape such as
%   0 x 9, whose length rule promises values it does not hold); "In BlockMedianDecompose:
%   L must be <= log3(n)" (L above J after truncation, Inf included, so a one-sample X
%   always gets it); for D, "BlockMedianDecompose requires full double arrays",
%   "BlockMedianDecompose requires a nonempty degree" (D = []), "In BlockMedianDecompose:
%   D must be 0 or 2" (any other value after truncation, NaN and Inf included); then
%   "BlockMedianDecompose requires arrays of fewer than 2^31 elements" (n = 3^19, whose 2n
%   values would not fit int indexing) and "In BlockMedianDecompose: not enough memory for
%   the work arrays" (the heap cannot supply the work arrays of the transform).
%
%   Example:
%     WC = BlockMeanDecompose(1:9, 1, 0)
%     % [2 5 8]*sqrt(3), six zeros, then -1 0 1 -1 0 1 -1 0 1
%
%   See also BlockMeanRecompose, BlockMedianDecompose.

%!test
%! WC = BlockMeanDecompose (1:9, 1, 0);
%! assert (WC, [[2 5 8]*sqrt(3), zeros(1, 6), -1 0 1 -1 0 1 -1 0 1], 1e-14);
%! % With D = 2 the prediction of a line is exact: every detail is 0.
%! assert (BlockMeanDecompose (1:9, 1, 2), [[2 5 8]*sqrt(3), zeros(1, 15)], 1e-14);
%!test
%! % D = 2 refines the means (1, 2, 4) into (23 26 32 41 53 68 86 107 131)/27, edges included.
%! x = [1 1 1 2 2 2 4 4 4];
%! WC = BlockMeanDecompose (x, 1, 2);
%! assert (WC(1:9), [[1 2 4]*sqrt(3), zeros(1, 6)], 1e-14);
%! assert (WC(10:18), x - [23 26 32 41 53 68 86 107 131] / 27, 1e-14);
%!test
%! % Layout and scales for n = 27, L = 1, D = 0, against means computed here.
%! x = [3 -1 4 1 -5 9 2 -6 5 3 -5 8 9 -7 9 3 2 -3 8 4 -6 2 6 4 -3 3 8];
%! want = zeros (1, 54);
%! level = x;
%! for j = 3:-1:2
%!   coarse = mean (reshape (level, 3, []));
%!   want(3^j+1:2*3^j) = 3^((3-j)/2) * (level - kron (coarse, [1 1 1]));
%!   level = coarse;
%! end
%! want(1:3) = 3 * level;
%! WC = BlockMeanDecompose (x, 1, 0);
%! assert (WC, want, 1e-13);
%! % Orientation, the first n stored values of a matrix, truncated parameters.
%! assert (BlockMeanDecompose (x', 1, 0), WC);
%! assert (BlockMeanDecompose (reshape ([x(1:9), 1:18], 3, 9), 1, 0), BlockMeanDecompose (x(1:9), 1, 0));
%! assert (BlockMeanDecompose (x, 1.9, -0.5), WC);
%! assert (BlockMeanDecompose (x, 2, 2.7), BlockMeanDecompose (x, 2, 2));
%! assert (BlockMeanDecompose (x, 3, 0), [x, zeros(1, 27)]);
%!test
%! % The means of a quadratic are predicted exactly by D = 2, edges included.
%! i = 1:81;
%! WC = BlockMeanDecompose (1 + 0.5 * i - 0.02 * i.^2, 1, 2);
%! assert (WC(4:end), zeros (1, 159), 1e-12);
%!test
%! % BlockMeanRecompose undoes it at every level and both degrees.
%! x = sin (1:81) + (1:81) / 81;
%! for L = 1:4
%!   for D = [0 2]
%!     assert (BlockMeanRecompose (BlockMeanDecompose (x, L, D), L, D), x, 1e-13);
%!   end
%! end
%!error <BlockMedianDecompose requires three input arguments> WC = BlockMeanDecompose (1:9, 1)
%!error <BlockMedianDecompose requires one output argument> BlockMeanDecompose (1:9, 1, 0)
%!error <BlockMedianDecompose requires full double arrays> WC = BlockMeanDecompose (1:9, single (1), 0)
%!error <BlockMedianDecompose requires a nonempty level> WC = BlockMeanDecompose (1:9, [], 0)
%!error <In BlockMedianDecompose: L must be \x3e= 1> WC = BlockMeanDecompose (1:9, 0.5, 0)
%!error <In BlockMedianDecompose: L must be \x3e= 1> WC = BlockMeanDecompose (1:9, NaN, 0)
%!error <BlockMedianDecompose requires triadic length input> WC = BlockMeanDecompose (1:10, 1, 0)
%!error <BlockMedianDecompose requires full double arrays> WC = BlockMeanDecompose (int8 (1:9), 1, 0)
%!error <BlockMedianDecompose requires a nonempty signal> WC = BlockMeanDecompose (zeros (0, 9), 1, 0)
%!error <In BlockMedianDecompose: L must be <= log3\(n\)> WC = BlockMeanDecompose (1:9, 3, 0)
%!error <In BlockMedianDecompose: L must be <= log3\(n\)> WC = BlockMeanDecompose (5, 1, 0)
%!error <BlockMedianDecompose requires a nonempty degree> WC = BlockMeanDecompose (1:9, 1, [])
%!error <In BlockMedianDecompose: D must be 0 or 2> WC = BlockMeanDecompose (1:9, 1, 1)
%!error <In BlockMedianDecompose: D must be 0 or 2> WC = BlockMeanDecompose (1:9, 1, NaN)
