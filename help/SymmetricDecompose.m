%SYMMETRICDECOMPOSE  Periodic biorthogonal wavelet transform with symmetric filters.
%   WC = SymmetricDecompose(X, L, HT, H) transforms the signal X, of dyadic length n = 2^J,
%   down to the coarsest level L with a biorthogonal pair of linear-phase filters of odd
%   length and periodic wrap-around. Each filter is centred on the sample it produces: the
%   low-pass filter HT on the even samples, the high-pass filter on the odd ones.
%
%   X   a row or column vector of n values; for a matrix with more than one row, every
%       column is a separate signal of n = (number of rows) values.
%   L   the coarsest level, rounded half up: floor(L + 0.5). A level below 0 acts as 0;
%       a level at or above J returns X unchanged.
%   HT  the analysis low-pass filter, any shape, its values in storage order.
%   H   the synthesis low-pass filter, any shape; the analysis high-pass filter is its
%       partner g(k) = (-1)^(k-c) h(k), k counted from 0, c = floor((m-1)/2) the centre
%       tap of its m values: the signs alternate away from the centre. HT and H may
%       differ in length (9 and 7 for the 9/7 pair); neither is checked or normalised.
%       Even lengths are accepted but lie outside the design and do not reconstruct.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   WC has the shape of X. Each column holds, coarse to fine, the 2^L coarse coefficients
%   and then the details of levels L, L+1, ..., J-1 at positions 2^j+1 .. 2^(j+1).
%
%   Errors, in the order of the checks: "SymmetricDecompose requires four input
%   arguments.", "SymmetricDecompose requires one output argument." (also when the result
%   is not assigned), "SymmetricDecompose requires dyadic length" (n not a power of two,
%   or empty), "SymmetricDecompose requires full double arrays" (any input of another
%   class, or sparse), "SymmetricDecompose requires a nonempty level" (L = []),
%   "SymmetricDecompose requires a numeric level" (L is NaN), "SymmetricDecompose requires
%   arrays of fewer than 2^31 elements" (a filter or X of 2^31 values or more).
%
%   Example:
%     ht = sqrt(2)*[-1 2 6 2 -1]/8; h = sqrt(2)*[1 2 1]/4;
%     wc = SymmetricDecompose(0:7, 2, ht, h)   % sqrt(2)*[1 2 4 7 0 0 0 2], to rounding
%
%   See also SymmetricRecompose, CircDecompose.

%!shared ht, h
%! ht = sqrt (2) * [-1 2 6 2 -1] / 8; h = sqrt (2) * [1 2 1] / 4;   % the 5/3 pair
%!test
%! wc = SymmetricDecompose (0:7, 2, ht, h);
%! assert (wc, sqrt (2) * [1 2 4 7 0 0 0 2], 1e-14);
%!test   # round trip at every level, column by column, and with the filters exchanged
%! rand ("seed", 11); x = rand (16, 3);
%! for L = 0:4
%!   wc = SymmetricDecompose (x, L, ht, h);
%!   assert (SymmetricRecompose (wc, L, ht, h), x, 1e-13);
%!   assert (wc(:, 3), SymmetricDecompose (x(:, 3), L, ht, h));
%!   assert (SymmetricRecompose (SymmetricDecompose (x, L, h, ht), L, h, ht), x, 1e-13);
%! end
%!test   # one-tap filters split into even and odd samples; levels round half up and clamp
%! x = [10 11 12 13 14 15 16 17];
%! assert (SymmetricDecompose (x, 0, 1, 1), x([1 5 3 7 2 4 6 8]));
%! assert (SymmetricDecompose (x, 3, ht, h), x);
%! assert (SymmetricDecompose (x, -1, ht, h), SymmetricDecompose (x, 0, ht, h));
%! assert (SymmetricDecompose (x, 1.5, ht, h), SymmetricDecompose (x, 2, ht, h));
%! assert (SymmetricDecompose (x + 3i, 1, ht, h), SymmetricDecompose (x, 1, ht, h));
%!error <SymmetricDecompose requires four input arguments\.> SymmetricDecompose (0:7, 2, [1 1])
%!error <SymmetricDecompose requires one output argument\.> SymmetricDecompose (0:7, 2, 1, 1)
%!error <SymmetricDecompose requires dyadic length> wc = SymmetricDecompose (0:6, 2, 1, 1)
%!error <SymmetricDecompose requires full double arrays> wc = SymmetricDecompose (0:7, 2, 1, uint8 (1))
%!error <SymmetricDecompose requires a nonempty level> wc = SymmetricDecompose (0:7, [], 1, 1)
%!error <SymmetricDecompose requires a numeric level> wc = SymmetricDecompose (0:7, NaN, 1, 1)
%!demo
%! # The 5/3 pair on a signal that is linear on each side of a kink: the details vanish
%! # except around the kink and where the periodic window wraps from the end to the start.
%! ht = sqrt (2) * [-1 2 6 2 -1] / 8; h = sqrt (2) * [1 2 1] / 4;
%! x = min (0:31, 40 - 2 * (0:31));
%! wc = SymmetricDecompose (x, 3, ht, h);
%! printf ("nonzero details of level %d: %s\n", 3, mat2str (find (abs (wc(9:16)) > 1e-12)));
%! printf ("nonzero details of level %d: %s\n", 4, mat2str (find (abs (wc(17:32)) > 1e-12)));
%! printf ("largest error after SymmetricRecompose: %.2e\n", max (abs (SymmetricRecompose (wc, 3, ht, h) - x)));
