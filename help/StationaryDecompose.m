%STATIONARYDECOMPOSE  Translation-invariant (stationary) wavelet transform.
%   T = StationaryDecompose(X, L, H) gives the shift table of the signal X, of dyadic
%   length n = 2^J, down to the coarsest level L: the periodic wavelet coefficients of
%   all 2^D circular shifts of X at once, D = J - L.
%
%   X  a row or column vector of n values (a matrix contributes its first column).
%   L  the coarsest level, rounded half up: floor(L + 0.5), with 0 <= L <= J.
%   H  the low-pass filter, any shape, its values in storage order. The high-pass filter
%      is g(k) = (-1)^k h(k), k counted from 0. Neither is checked or normalised.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   T is n x (D+1). Column 1 holds the 2^D smooth blocks of level L (2^L values each);
%   column d+1 holds the details of level J-d as 2^d blocks of n/2^d values. At every
%   step a block is split as it stands and once more circularly shifted right by one
%   sample; the two results become the block's first and second child, so block 1 of
%   each column is the periodic transform of X (CircDecompose).
%
%   Errors, in the order of the checks: "StationaryDecompose requires three input
%   arguments.", "StationaryDecompose requires one output argument." (also when the
%   result is not assigned), "StationaryDecompose requires dyadic length" (n not a power
%   of two, or empty), "StationaryDecompose requires full double arrays" (any input of
%   another class, or sparse), "StationaryDecompose requires a nonempty level" (L = []),
%   "StationaryDecompose requires a numeric level" (L is NaN), "StationaryTable requires
%   D < log_2(n)" (L < 0), "StationaryTable requires D >= 0" (L > J), "StationaryDecompose
%   requires a nonempty signal" (a matrix with rows but no values, such as 8 x 0),
%   "StationaryDecompose requires arrays of fewer than 2^31 elements" (a filter, the
%   table or its n x 6 scratch of 2^31 values or more). The two depth messages name no
%   plug-in; that is how they stand.
%
%   Example:
%     T = StationaryDecompose([1 2 3 4], 1, [1 1]/sqrt(2))
%     % [3 7 5 5; 1 1 -3 1]' / sqrt(2)
%
%   See also StationaryRecompose, CircDecompose, SubbandTree.

%!shared h, x
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));   % 4-tap Daubechies
%! rand ("seed", 9); x = rand (1, 16);
%!test
%! T = StationaryDecompose ([1 2 3 4], 1, [1 1] / sqrt (2));
%! assert (T, [3 7 5 5; 1 1 -3 1]' / sqrt (2), 1e-15);
%!test   # round trip at every level
%! for L = 0:4
%!   T = StationaryDecompose (x, L, h);
%!   assert (size (T), [16, 5 - L]);
%!   assert (StationaryRecompose (T, h), x, 1e-13);
%! end
%!test   # the unshifted blocks are the periodic transform; a column gives the same table
%! T = StationaryDecompose (x', 1, h);
%! y = CircDecompose (x, 1, h);
%! assert (T(1:2, 1)', y(1:2), 1e-14);
%! for d = 1:3
%!   assert (T(1:16/2^d, d+1)', y(16/2^d + 1:2*16/2^d), 1e-14);
%! end
%! assert (StationaryDecompose (x, 1, h), T);
%! assert (StationaryDecompose (x, 1.5, h), StationaryDecompose (x, 2, h));
%!test   # shifting x right by one swaps the halves of a depth-1 table, the old unshifted half shifted
%! T = StationaryDecompose (x, 3, h);
%! S = StationaryDecompose (circshift (x, [0 1]), 3, h);
%! assert (S(1:8, :), T(9:16, :), 1e-14);
%! assert (S(9:16, :), circshift (T(1:8, :), 1), 1e-14);
%!error <StationaryDecompose requires three input arguments\.> StationaryDecompose ([1 2 3 4], 1)
%!error <StationaryDecompose requires one output argument\.> StationaryDecompose ([1 2 3 4], 1, [1 1])
%!error <StationaryDecompose requires dyadic length> T = StationaryDecompose (1:5, 1, [1 1])
%!error <StationaryDecompose requires full double arrays> T = StationaryDecompose ([1 2], single (1), [1 1])
%!error <StationaryDecompose requires a nonempty level> T = StationaryDecompose ([1 2], [], [1 1])
%!error <StationaryDecompose requires a numeric level> T = StationaryDecompose ([1 2], NaN, [1 1])
%!error <StationaryTable requires D < log_2\(n\)> T = StationaryDecompose ([1 2 3 4], -1, [1 1])
%!error <StationaryTable requires D .= 0> T = StationaryDecompose ([1 2 3 4], 3, [1 1])
%!error <StationaryDecompose requires a nonempty signal> T = StationaryDecompose (ones (8, 0), 1, [1 1])
%!demo
%! # A step seen at two positions one sample apart: the periodic transform changes, while
%! # the shift table of the moved step holds the same coefficients, merely rearranged.
%! h = [1 1] / sqrt (2);
%! x = [zeros(1, 5), ones(1, 11)];
%! moved = circshift (x, [0 1]);
%! printf ("finest details, periodic:  %s\n", mat2str (CircDecompose (x, 3, h)(9:16), 3));
%! printf ("             moved by one: %s\n", mat2str (CircDecompose (moved, 3, h)(9:16), 3));
%! T = StationaryDecompose (x, 3, h);
%! S = StationaryDecompose (moved, 3, h);
%! printf ("the two tables hold the same values: %s\n", {"no", "yes"}{1 + isequal (sort (T(:)), sort (S(:)))});
%! printf ("rebuilt from its table: %s\n", mat2str (StationaryRecompose (S, h), 3));
