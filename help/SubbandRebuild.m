%SUBBANDREBUILD  Signal from a wavelet packet table.
%   X = SubbandRebuild(T, H) rebuilds a signal from an n x (D+1) packet table in the
%   layout of SubbandTree, made with the same low-pass filter H. Working from the deepest
%   column up, every packet becomes its own table entries plus the synthesis of its two
%   children, so every entry of T is added in. A table that keeps the SubbandTree
%   coefficients of the packets of one basis and zeros elsewhere gives back the signal
%   (for an orthonormal filter, up to rounding); the complete table gives D+1 times it.
%
%   T  the packet table: n = its number of rows (a power of two), D = columns - 1,
%      0 <= D <= log2(n).
%   H  the low-pass filter, any shape, its values in storage order.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   X is a 1 x n row vector.
%
%   Errors, in the order of the checks: "SubbandRebuild requires two input arguments.",
%   "SubbandRebuild requires one output argument." (also when the result is not
%   assigned), "SubbandRebuild requires dyadic length" (the number of rows not a power of
%   two, or none), "SubbandRebuild requires D <= log_2(n)" (more than log2(n) + 1
%   columns; a 1 x 8 row is one row with seven columns too many), "SubbandRebuild
%   requires D >= 0" (a table with no columns), "SubbandRebuild requires full double
%   arrays" (an input of another class, or sparse), "SubbandRebuild requires arrays of
%   fewer than 2^31 elements" (a filter or the n x 3 scratch of 2^31 values or more).
%
%   Example:
%     h = [1 1]/sqrt(2);
%     T = SubbandTree([1 2 3 4], 2, h);
%     B = zeros(4, 3); B(1:2, 2) = T(1:2, 2); B(3:4, 3) = T(3:4, 3);
%     x = SubbandRebuild(B, h)   % 1 2 3 4
%
%   See also SubbandTree, StationaryRecompose.

%!shared h, x, T
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));   % 4-tap Daubechies
%! rand ("seed", 15); x = rand (1, 8);
%! T = SubbandTree (x, 3, h);
%!test
%! h2 = [1 1] / sqrt (2);
%! T2 = SubbandTree ([1 2 3 4], 2, h2);
%! B = zeros (4, 3); B(1:2, 2) = T2(1:2, 2); B(3:4, 3) = T2(3:4, 3);
%! assert (SubbandRebuild (B, h2), [1 2 3 4], 1e-14);
%!test   # any basis of the tree rebuilds x: one whole column, or packets of several levels
%! for d = 1:4
%!   B = zeros (8, 4); B(:, d) = T(:, d);
%!   assert (SubbandRebuild (B, h), x, 1e-14);
%! end
%! B = zeros (8, 4); B(1:4, 2) = T(1:4, 2); B(5:6, 3) = T(5:6, 3); B(7:8, 4) = T(7:8, 4);
%! assert (SubbandRebuild (B, h), x, 1e-14);
%! assert (SubbandRebuild (T, h), 4 * x, 1e-13);
%!test   # the sequency order decides which child is low-pass: exchanged packets give another signal
%! B = zeros (8, 4); B(1:4, 2) = T(1:4, 2); B(5:8, 3) = T([7 8 5 6], 3);
%! assert (max (abs (SubbandRebuild (B, h) - x)) > 0.01);
%! assert (SubbandRebuild (x', h), x);
%! assert (SubbandRebuild (5, h), 5);
%!error <SubbandRebuild requires two input arguments\.> SubbandRebuild (ones (4, 2))
%!error <SubbandRebuild requires one output argument\.> SubbandRebuild (ones (4, 2), [1 1])
%!error <SubbandRebuild requires dyadic length> x = SubbandRebuild (ones (5, 1), [1 1])
%!error <SubbandRebuild requires D <= log_2\(n\)> x = SubbandRebuild (1:8, [1 1])
%!error <SubbandRebuild requires D .= 0> x = SubbandRebuild (ones (8, 0), [1 1])
%!error <SubbandRebuild requires full double arrays> x = SubbandRebuild (int8 (ones (4, 2)), [1 1])
