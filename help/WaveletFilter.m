%WAVELETFILTER  Orthonormal wavelet filter by name.
%   H = WaveletFilter(FAMILY, N) returns the low-pass filter of N taps of a family of
%   orthonormal wavelets, as a 1 x N row in the normalisation and storage order the
%   periodic plug-ins take (CircDecompose, StationaryDecompose, SubbandTree and the
%   others): sum(H) = sqrt(2), sum(H.^2) = 1, and sum over k of H(k) H(k+2l) is 0 for
%   every shift l other than 0. The high-pass partner g(k) = (-1)^k h(k) (k from 0) has
%   N/2 vanishing moments (a coiflet's N/3): sum over k of g(k) k^p is 0 for p = 0, 1, ...
%
%   FAMILY  'haar', 'daubechies' (extremal phase), 'symmlet' (least asymmetric) or
%           'coiflet' (whose scaling function has N/3 - 1 vanishing moments as well, about
%           the tap N/3 counted from 0); letter case is ignored.
%   N       the number of taps: 2 for 'haar' (which may go without N), 2, 4, ..., 40 for
%           'daubechies' (2 is the Haar filter), 4, 6, ..., 40 for 'symmlet', and 6, 12,
%           18, 24 or 30 for 'coiflet'. Its first value is read; it must be one of these
%           numbers exactly.
%
%   Inputs: FAMILY is a string (a char array, its characters in storage order); N is read
%   from real double matrices (of a complex input the real part is used); single, integer,
%   logical, char and sparse lengths are refused.
%
%   Every tap is the exact filter rounded once to double: the Daubechies filters and the
%   symmlets come from the spectral factorisation of their squared response (for the
%   symmlets with the classical choice of zeros), the coiflets from their defining
%   equations, all solved at 80 digits.
%
%   Errors, in the order of the checks: "WaveletFilter requires one or two input
%   arguments.", "WaveletFilter requires one output argument." (also when the result is
%   not assigned), "WaveletFilter requires a string for the family" (FAMILY is no char
%   array), "WaveletFilter requires family 'haar', 'daubechies', 'symmlet' or 'coiflet'",
%   "WaveletFilter requires full double arrays" (an N of another class, or sparse),
%   "WaveletFilter requires a nonempty length" (N = []), and for a length the family does
%   not have (N missing, NaN or not a whole number included): "WaveletFilter requires N =
%   2 for 'haar'", "WaveletFilter requires N = 2, 4, ..., 40 for 'daubechies'",
%   "WaveletFilter requires N = 4, 6, ..., 40 for 'symmlet'", "WaveletFilter requires N =
%   6, 12, 18, 24 or 30 for 'coiflet'".
%
%   Example:
%     h = WaveletFilter('daubechies', 4)   % 0.4830 0.8365 0.2241 -0.1294
%
%   See also BiorthogonalFilters, CircDecompose, SubbandTree.

%!test
%! s3 = sqrt (3);
%! assert (WaveletFilter ("daubechies", 4), [1+s3, 3+s3, 3-s3, 1-s3] / (4*sqrt(2)), 1e-15);
%! assert (WaveletFilter ("haar"), [1 1] / sqrt (2), 2e-16);
%! assert (WaveletFilter ("Haar", 2), WaveletFilter ("daubechies", 2));
%! assert (WaveletFilter ("SYMMLET", 8), WaveletFilter ("symmlet", 8));
%!test   # orthonormal, and the high-pass filter has the family's vanishing moments
%! lengths = {"daubechies", 2:2:40, 2; "symmlet", 4:2:40, 2; "coiflet", 6:6:30, 3};
%! for f = 1:3
%!   for N = lengths{f, 2}
%!     h = WaveletFilter (lengths{f, 1}, N);
%!     k = 0:N-1;
%!     assert (size (h), [1 N]);
%!     assert (abs (sum (h) - sqrt (2)) < 1e-14);
%!     for l = 0:N/2-1
%!       assert (abs (sum (h(1:N-2*l) .* h(1+2*l:N)) - (l == 0)) < 1e-14);
%!     end
%!     for p = 0:N/lengths{f, 3}-1
%!       assert (abs (sum ((-1).^k .* (k / (N-1)).^p .* h)) < 1e-14);
%!     end
%!   end
%! end
%!test   # a coiflet's scaling function has vanishing moments about tap N/3
%! for N = 6:6:30
%!   h = WaveletFilter ("coiflet", N);
%!   t = ((0:N-1) - N/3) / N;
%!   for p = 1:N/3-1
%!     assert (abs (sum (t.^p .* h)) < 1e-14);
%!   end
%! end
%!test   # the periodic transform rebuilds with every filter
%! rand ("seed", 16); x = rand (64, 1);
%! for h = {WaveletFilter("daubechies", 20), WaveletFilter("symmlet", 12), WaveletFilter("coiflet", 18)}
%!   assert (CircRecompose (CircDecompose (x, 2, h{1}), 2, h{1}), x, 1e-13);
%! end
%!error <WaveletFilter requires one or two input arguments\.> h = WaveletFilter ()
%!error <WaveletFilter requires one output argument\.> WaveletFilter ("haar")
%!error <WaveletFilter requires a string for the family> h = WaveletFilter (4, 4)
%!error <WaveletFilter requires family 'haar', 'daubechies', 'symmlet' or 'coiflet'> h = WaveletFilter ("db", 4)
%!error <WaveletFilter requires full double arrays> h = WaveletFilter ("daubechies", int8 (4))
%!error <WaveletFilter requires a nonempty length> h = WaveletFilter ("daubechies", [])
%!error <WaveletFilter requires N = 2 for 'haar'> h = WaveletFilter ("haar", 4)
%!error <WaveletFilter requires N = 2, 4, \.\.\., 40 for 'daubechies'> h = WaveletFilter ("daubechies", 5)
%!error <WaveletFilter requires N = 2, 4, \.\.\., 40 for 'daubechies'> h = WaveletFilter ("daubechies")
%!error <WaveletFilter requires N = 4, 6, \.\.\., 40 for 'symmlet'> h = WaveletFilter ("symmlet", 42)
%!error <WaveletFilter requires N = 6, 12, 18, 24 or 30 for 'coiflet'> h = WaveletFilter ("coiflet", NaN)
%!demo
%! # The symmlet's phase is nearly linear, the Daubechies filter's of the same length is not:
%! # the largest distance of each phase from its best straight line below 0.9 pi.
%! w = linspace (0, 0.9 * pi, 200)';
%! for family = {"daubechies", "symmlet"}
%!   h = WaveletFilter (family{1}, 8);
%!   phase = unwrap (angle (exp (-1i * w * (0:7)) * h'));
%!   printf ("%-10s 8: %.4f radians\n", family{1}, max (abs (phase - polyval (polyfit (w, phase, 1), w))));
%! end
