%STATIONARYRECOMPOSE  Inverse of the translation-invariant wavelet transform.
%   X = StationaryRecompose(T, H) rebuilds a signal from the n x (D+1) shift table T made
%   by StationaryDecompose with the same low-pass filter H. At every level the rebuild
%   from the unshifted half and the shifted-back rebuild from the shifted half are
%   averaged, so for an orthonormal filter X is the original signal up to rounding.
%
%   T  the shift table: n = its number of rows (a power of two), D = columns - 1,
%      0 <= D <= log2(n).
%   H  the low-pass filter, any shape, its values in storage order.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   X is a 1 x n row vector.
%
%   Errors, in the order of the checks: "StationaryRecompose requires two input
%   arguments.", "StationaryRecompose requires one output argument." (also when the
%   result is not assigned), "StationaryRecompose requires dyadic length" (the number of
%   rows not a power of two, or none), "StationaryRecompose requires D <= log_2(n)" (more
%   than log2(n) + 1 columns; a 1 x 8 row is one row with seven columns too many),
%   "StationaryRecompose requires D >= 0" (a table with no columns), "StationaryRecompose
%   requires full double arrays" (an input of another class, or sparse),
%   "StationaryRecompose requires arrays of fewer than 2^31 elements" (a filter or the
%   n x 6 scratch of 2^31 values or more).
%
%   Example:
%     h = [1 1]/sqrt(2);
%     x = StationaryRecompose(StationaryDecompose([1 2 3 4], 0, h), h)   % 1 2 3 4
%
%   See also StationaryDecompose, CircRecompose.

%!test
%! h = [1 1] / sqrt (2);
%! x = StationaryRecompose (StationaryDecompose ([1 2 3 4], 0, h), h);
%! assert (x, [1 2 3 4], 1e-14);
%!test   # round trip; a one-column table is the signal itself, given back as a row
%! h = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4*sqrt(2));
%! rand ("seed", 10); x = rand (32, 1);
%! assert (StationaryRecompose (StationaryDecompose (x, 2, h), h), x', 1e-13);
%! assert (StationaryRecompose (x, h), x');
%!test   # each level averages the unshifted rebuild and the shifted one moved back left
%! h = [1 1] / sqrt (2);
%! T = [0 0; 0 0; 2 0; 0 0];   # a smooth value in the shifted half only
%! assert (StationaryRecompose (T, h), [1 0 0 1] / sqrt (2), 1e-15);
%! T = [0 0; 0 0; 0 2; 0 0];   # a detail value in the shifted half only
%! assert (StationaryRecompose (T, h), [1 0 0 -1] / sqrt (2), 1e-15);
%!error <StationaryRecompose requires two input arguments\.> StationaryRecompose (ones (4, 2))
%!error <StationaryRecompose requires one output argument\.> StationaryRecompose (ones (4, 2), [1 1])
%!error <StationaryRecompose requires dyadic length> x = StationaryRecompose (ones (6, 2), [1 1])
%!error <StationaryRecompose requires D <= log_2\(n\)> x = StationaryRecompose (1:8, [1 1])
%!error <StationaryRecompose requires D .= 0> x = StationaryRecompose (ones (8, 0), [1 1])
%!error <StationaryRecompose requires full double arrays> x = StationaryRecompose (ones (4, 2), {1})
