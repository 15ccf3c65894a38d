%SUBBANDTREE  Wavelet packet table in sequency order.
%   T = SubbandTree(X, D, H) splits the signal X, of dyadic length n = 2^J, into the
%   complete wavelet packet table down to depth D: every packet of level d-1 is split by
%   one periodic low-pass and one high-pass filter-and-decimate step into two packets of
%   half the length at level d.
%
%   X  a row or column vector of n values (a matrix contributes its first column).
%   D  the depth, rounded half up: floor(D + 0.5), with 0 <= D <= J.
%   H  the low-pass filter, any shape, its values in storage order. The high-pass filter
%      is g(k) = (-1)^k h(k), k counted from 0. Neither is checked or normalised.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   T is n x (D+1); column d+1 holds the 2^d packets of level d, n/2^d values each, in
%   sequency order: a parent in an even slot puts its low-pass child first, a parent in
%   an odd slot its high-pass child. With the Haar filter, slot k of the last column of
%   a table with D = J is (up to sign) the inner product with the Walsh function of k
%   sign changes.
%
%   Errors, in the order of the checks: "SubbandTree requires three input arguments.",
%   "SubbandTree requires one output argument." (also when the result is not assigned),
%   "SubbandTree requires dyadic length" (n not a power of two, or empty), "SubbandTree
%   requires full double arrays" (any input of another class, or sparse), "SubbandTree
%   requires a nonempty depth" (D = []), "SubbandTree requires a numeric depth" (D is
%   NaN), "SubbandTree requires D < log_2(n)" (D > J; D = J is accepted), "SubbandTree
%   requires D >= 0", "SubbandTree requires a nonempty signal" (a matrix with rows but
%   no values, such as 8 x 0), "SubbandTree requires arrays of fewer than 2^31 elements"
%   (a filter, the table or its n x 4 scratch of 2^31 values or more).
%
%   Example:
%     T = SubbandTree([1 2 3 4], 2, [1 1]/sqrt(2))
%     % columns: [1 2 3 4], [3 7 1 1]/sqrt(2), [5 2 0 1]
%
%   See also SubbandRebuild, StationaryDecompose, CircDecompose.

%!shared h
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));   % 4-tap Daubechies
%!test
%! T = SubbandTree ([1 2 3 4], 2, [1 1] / sqrt (2));
%! assert (T, [1 2 3 4; [3 7 1 1] / sqrt(2); 5 2 0 1]', 1e-14);
%!test   # with the Haar filter the last column holds the Walsh coefficients in sequency order
%! W = 1;
%! for k = 1:3
%!   W = [W W; W -W];
%! end
%! [~, order] = sort (sum (abs (diff (W, 1, 2)), 2));
%! rand ("seed", 13); x = rand (8, 1);
%! T = SubbandTree (x, 3, [1 1] / sqrt (2));
%! assert (abs (T(:, 4)), abs (W(order, :) * x) / sqrt (8), 1e-14);
%!test   # an orthonormal filter keeps every column's energy; the whole table rebuilds (D+1) x
%! rand ("seed", 14); x = rand (1, 32);
%! T = SubbandTree (x, 5, h);
%! assert (sum (T .^ 2), sum (x .^ 2) * ones (1, 6), 1e-12);
%! assert (SubbandRebuild (T, h), 6 * x, 1e-12);
%! assert (SubbandTree (x', 5, h), T);
%! assert (SubbandTree (x, 2.5, h), SubbandTree (x, 3, h));
%! assert (SubbandTree (x, -0.5, h), x');
%! assert (SubbandTree ([x' x'], 1, h), SubbandTree (x, 1, h));
%!error <SubbandTree requires three input arguments\.> SubbandTree ([1 2 3 4], 1)
%!error <SubbandTree requires one output argument\.> SubbandTree ([1 2 3 4], 1, [1 1])
%!error <SubbandTree requires dyadic length> T = SubbandTree (1:3, 1, [1 1])
%!error <SubbandTree requires full double arrays> T = SubbandTree ([1 2], 1, sparse ([1 1]))
%!error <SubbandTree requires a nonempty depth> T = SubbandTree ([1 2], [], [1 1])
%!error <SubbandTree requires a numeric depth> T = SubbandTree ([1 2], NaN, [1 1])
%!error <SubbandTree requires D < log_2\(n\)> T = SubbandTree ([1 2 3 4], 3, [1 1])
%!error <SubbandTree requires D .= 0> T = SubbandTree ([1 2 3 4], -0.6, [1 1])
%!error <SubbandTree requires a nonempty signal> T = SubbandTree (ones (4, 0), 1, [1 1])
%!demo
%! # A pure tone: how many coefficients of each level of the packet table hold 99% of its
%! # energy. The deeper the level, the narrower its frequency bands and the fewer it needs.
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));
%! x = cos (2*pi * 20 * (0:255) / 256);
%! T = SubbandTree (x, 8, h);
%! for d = 0:8
%!   e = sort (T(:, d+1) .^ 2, "descend");
%!   printf ("level %d: %3d of 256 coefficients hold 99%% of the energy\n", d, find (cumsum (e) >= 0.99 * sum (e), 1));
%! end
