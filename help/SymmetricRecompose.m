%SYMMETRICRECOMPOSE  Inverse periodic biorthogonal wavelet transform with symmetric filters.
%   X = SymmetricRecompose(WC, L, HT, H) rebuilds the signal from coefficients WC laid out
%   as SymmetricDecompose(X, L, HT, H) writes them (coarse values first, then the details
%   of levels L .. J-1). Pass the same pair in the same order as to SymmetricDecompose:
%   the synthesis uses H and the partner of HT. For a biorthogonal pair it returns X up
%   to rounding.
%
%   WC  a vector of n = 2^J coefficients, or a matrix with one set per column.
%   L   the coarsest level, rounded half up; below 0 acts as 0, at or above J copies WC.
%   HT  the analysis low-pass filter, any shape, values in storage order; its partner
%       (signs alternating away from the centre tap) is the synthesis high-pass filter.
%   H   the synthesis low-pass filter, any shape, values in storage order.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   X has the shape of WC.
%
%   Errors, in the order of the checks: "SymmetricRecompose requires four input
%   arguments.", "SymmetricRecompose requires one output argument." (also when the result
%   is not assigned), "SymmetricRecompose requires dyadic length" (n not a power of two,
%   or empty), "SymmetricRecompose requires full double arrays" (any input of another
%   class, or sparse), "SymmetricRecompose requires a nonempty level" (L = []),
%   "SymmetricRecompose requires a numeric level" (L is NaN), "SymmetricRecompose requires
%   arrays of fewer than 2^31 elements" (a filter or WC of 2^31 values or more, or
%   columns of 2^30 values, whose scratch is twice that).
%
%   Example:
%     ht = sqrt(2)*[-1 2 6 2 -1]/8; h = sqrt(2)*[1 2 1]/4;
%     x = SymmetricRecompose(SymmetricDecompose(0:7, 2, ht, h), 2, ht, h)   % 0:7
%
%   See also SymmetricDecompose, CircRecompose.

%!shared ht, h
%! ht = sqrt (2) * [-1 2 6 2 -1] / 8; h = sqrt (2) * [1 2 1] / 4;   % the 5/3 pair
%!test
%! x = SymmetricRecompose (SymmetricDecompose (0:7, 2, ht, h), 2, ht, h);
%! assert (x, 0:7, 1e-14);
%! assert (SymmetricRecompose (sqrt (2) * [1 2 4 7 0 0 0 2], 2, ht, h), 0:7, 1e-14);
%!test   # round trip from random coefficients with the 9/7 pair, longer than the coarse blocks
%! a = [0.026748757411 -0.016864118443 -0.078223266529 0.266864118443 0.602949018236 ...
%!      0.266864118443 -0.078223266529 -0.016864118443 0.026748757411] * sqrt (2);
%! s = [-0.045635881557 -0.028771763114 0.295635881557 0.557543526229 ...
%!      0.295635881557 -0.028771763114 -0.045635881557] * sqrt (2);
%! rand ("seed", 12); wc = rand (32, 2);
%! assert (SymmetricDecompose (SymmetricRecompose (wc, 1, a, s), 1, a, s), wc, 1e-8);
%!test   # one-tap filters undo the even and odd split; levels clamp and round half up
%! x = [10 11 12 13 14 15 16 17];
%! assert (SymmetricRecompose (x([1 5 3 7 2 4 6 8]), 0, 1, 1), x);
%! wc = [3 1 4 1 5 9 2 6];
%! assert (SymmetricRecompose (wc, 5, ht, h), wc);
%! assert (SymmetricRecompose (wc, -2, ht, h), SymmetricRecompose (wc, 0, ht, h));
%! assert (SymmetricRecompose (wc, 0.5, ht, h), SymmetricRecompose (wc, 1, ht, h));
%! assert (SymmetricRecompose (5, 0, ht, h), 5);
%!error <SymmetricRecompose requires four input arguments\.> SymmetricRecompose (0:7, 2, 1, 1, 1)
%!error <SymmetricRecompose requires one output argument\.> SymmetricRecompose (0:7, 2, 1, 1)
%!error <SymmetricRecompose requires dyadic length> x = SymmetricRecompose (ones (12, 2), 2, 1, 1)
%!error <SymmetricRecompose requires full double arrays> x = SymmetricRecompose (single (0:7), 2, 1, 1)
%!error <SymmetricRecompose requires a nonempty level> x = SymmetricRecompose (0:7, [], 1, 1)
%!error <SymmetricRecompose requires a numeric level> x = SymmetricRecompose (0:7, NaN, 1, 1)
