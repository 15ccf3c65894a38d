%BLOCKMEDIANDECOMPOSE  Median-interpolating pyramid transform.
%   WC = BlockMedianDecompose(X, L, D) gives the median-interpolating pyramid of the signal
%   X, of triadic length n = 3^J, down to the coarsest level L. Level j of the signal holds
%   the 3^j medians of its samples over blocks of 3^(J-j); every level finer than L is
%   predicted from the next coarser one by median interpolation (NonlinearSubdivide) and
%   only the difference is kept.
%
%   X  a row or column vector of n values (a matrix contributes its first n stored values,
%      n its number of columns). X itself is never changed.
%   L  the coarsest level, truncated toward zero, with 1 <= L <= J; the value itself must
%      be at least 1 (0.5 is refused, 1.9 is used as 1).
%   D  the degree of the prediction, truncated toward zero (2.7 is 2, -0.5 is 0): 0 repeats
%      each median three times, 2 refines it by the median-interpolating quadratic.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   WC is 1 x 2n: positions 1 .. 3^L hold the level-L medians times 3^((J-L)/2); positions
%   3^j+1 .. 2*3^j hold, for j = L+1 .. J, level j minus its prediction, times 3^((J-j)/2);
%   all other positions are 0. L = J gives X followed by n zeros. The medians of a level
%   are those of the samples themselves, not medians of the finer level's medians.
%
%   Errors, in the order of the checks: "BlockMedianDecompose requires three input
%   arguments.", "BlockMedianDecompose requires one output argument."; for L,
%   "BlockMedianDecompose requires full double arrays" (L of another class, or sparse),
%   "BlockMedianDecompose requires a nonempty level" (L = []), "In BlockMedianDecompose: L
%   must be >= 1" (the first value of L below 1, or NaN); "BlockMedianDecompose requires
%   triadic length input" (n not a power of three, 0, or above 3^19); "BlockMedianDecompose
%   requires full double arrays" for X, "BlockMedianDecompose requires a nonempty signal"
%   (a shape such as 0 x 9, whose length rule promises values it does not hold); "In
%   BlockMedianDecompose: L must be <= log3(n)" (L above J after truncation, Inf included,
%   so a one-sample X always gets it); for D, "BlockMedianDecompose requires full double
%   arrays", "BlockMedianDecompose requires a nonempty degree" (D = []), "In
%   BlockMedianDecompose: D must be 0 or 2" (any other value after truncation, NaN and Inf
%   included); then "BlockMedianDecompose requires arrays of fewer than 2^31 elements"
%   (n = 3^19, whose 2n values would not fit int indexing) and "In BlockMedianDecompose:
%   not enough memory for the work arrays" (the heap cannot supply the work arrays of the
%   transform).
%
%   Example:
%     WC = BlockMedianDecompose([1 2 9 4 5 6 7 8 0], 1, 0)
%     % [2 5 7]*sqrt(3), six zeros, then -1 0 7 -1 0 1 0 1 -7
%
%   See also BlockMedianRecompose, NonlinearSubdivide, BlockMeanDecompose.

%!test
%! WC = BlockMedianDecompose ([1 2 9 4 5 6 7 8 0], 1, 0);
%! assert (WC, [[2 5 7]*sqrt(3), zeros(1, 6), -1 0 7 -1 0 1 0 1 -7], 1e-14);
%! % With D = 2 the medians (3, 6, 9) of a line refine to the line: every detail is 0.
%! assert (BlockMedianDecompose (2:10, 1, 2), [[3 6 9]*sqrt(3), zeros(1, 15)], 1e-14);
%!test
%! % Layout and scales for n = 27, L = 1, D = 0, against medians of the samples computed
%! % here: each block of nine (1 2 3 4 5 6 0 0 9) has median 3, though the median of its
%! % triples' medians (2, 5, 0) is 2.
%! x = [1 2 3 4 5 6 0 0 9, 9 0 0 6 5 4 3 2 1, 4 4 1 -2 7 7 3 0 -8];
%! want = zeros (1, 54);
%! for j = 3:-1:2
%!   fine = median (reshape (x, 3^(3-j), []), 1);
%!   coarse = median (reshape (x, 3^(4-j), []), 1);
%!   want(3^j+1:2*3^j) = 3^((3-j)/2) * (fine - kron (coarse, [1 1 1]));
%! end
%! want(1:3) = 3 * median (reshape (x, 9, []), 1);
%! assert (want(1:2), [9 9]);
%! WC = BlockMedianDecompose (x, 1, 0);
%! assert (WC, want, 1e-13);
%! % Orientation, the first n stored values of a matrix, truncated parameters.
%! assert (BlockMedianDecompose (x', 1, 0), WC);
%! assert (BlockMedianDecompose (reshape ([x(1:9), 1:18], 3, 9), 1, 0), ...
%!         BlockMedianDecompose (x(1:9), 1, 0));
%! assert (BlockMedianDecompose (x, 1.9, -0.5), WC);
%! assert (BlockMedianDecompose (x, 2, 2.7), BlockMedianDecompose (x, 2, 2));
%! assert (BlockMedianDecompose (x, 3, 2), [x, zeros(1, 27)]);
%!test
%! % D = 2 predicts with NonlinearSubdivide of the coarser medians.
%! x = [5 1 2, 8 9 3, 4 4 0, -1 6 2, 7 7 7, 3 1 0, 2 9 9, 6 5 8, 0 1 1];
%! WC = BlockMedianDecompose (x, 1, 2);
%! fine = median (reshape (x, 3, []), 1);
%! coarse = median (reshape (x, 9, []), 1);
%! assert (WC(1:3), 3 * coarse);
%! assert (WC(10:18), sqrt (3) * (fine - NonlinearSubdivide (coarse, 2)), 1e-14);
%! assert (WC(28:54), x - NonlinearSubdivide (fine, 2), 1e-14);
%!test
%! % BlockMedianRecompose undoes it at every level and both degrees, ties included.
%! x = round (10 * sin (1:81)) + (1:81) / 9;
%! x(40) = 100;
%! for L = 1:4
%!   for D = [0 2]
%!     assert (BlockMedianRecompose (BlockMedianDecompose (x, L, D), L, D), x, 1e-12);
%!   end
%! end
%!error <BlockMedianDecompose requires three input arguments> WC = BlockMedianDecompose (1:9, 1)
%!error <BlockMedianDecompose requires one output argument> BlockMedianDecompose (1:9, 1, 0)
%!error <BlockMedianDecompose requires full double arrays> WC = BlockMedianDecompose (1:9, true, 0)
%!error <BlockMedianDecompose requires a nonempty level> WC = BlockMedianDecompose (1:9, [], 0)
%!error <In BlockMedianDecompose: L must be \x3e= 1> WC = BlockMedianDecompose (1:9, 0.5, 0)
%!error <BlockMedianDecompose requires triadic length input> WC = BlockMedianDecompose (1:10, 1, 0)
%!error <BlockMedianDecompose requires full double arrays> WC = BlockMedianDecompose (single (1:9), 1, 0)
%!error <BlockMedianDecompose requires a nonempty signal> WC = BlockMedianDecompose (zeros (0, 9), 1, 0)
%!error <In BlockMedianDecompose: L must be <= log3\(n\)> WC = BlockMedianDecompose (1:9, Inf, 0)
%!error <BlockMedianDecompose requires a nonempty degree> WC = BlockMedianDecompose (1:9, 1, [])
%!error <In BlockMedianDecompose: D must be 0 or 2> WC = BlockMedianDecompose (1:9, 1, 3)

%!demo
%! % One wild sample: the median pyramid keeps it in a single finest-level detail, while
%! % the coarse means of the average pyramid are pulled up by it.
%! x = sin (pi * (0.5:27) / 27);
%! x(14) = 10;
%! s = 3;  % the scale 3^((J-L)/2) of level L = 1, J = 3
%! WM = BlockMedianDecompose (x, 1, 2);
%! WA = BlockMeanDecompose (x, 1, 2);
%! printf ("level-1 medians: %s\n", sprintf (" %.4f", WM(1:3) / s));
%! printf ("level-1 means:   %s\n", sprintf (" %.4f", WA(1:3) / s));
%! [~, at] = max (abs (WM(28:54)));
%! printf ("largest finest-level detail: %.4f at sample %d\n", WM(27 + at), at);
%! printf ("rebuilt to %.1e\n", max (abs (BlockMedianRecompose (WM, 1, 2) - x)));
