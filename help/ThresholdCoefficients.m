%THRESHOLDCOEFFICIENTS  Soft or hard thresholding of coefficients.
%   Y = ThresholdCoefficients(C, T, KIND) sets every value of C whose magnitude is at most
%   T to 0 and keeps (KIND 'hard') or shrinks toward 0 by T (KIND 'soft') every other one:
%
%     hard  Y = C where |C| > T, else 0
%     soft  Y = C - T where C > T, C + T where C < -T, else 0
%
%   C     any real matrix; Y has its shape. A NaN stays NaN; an infinite value stays
%         infinite (soft or hard) unless T is infinite too, which makes every number 0.
%   T     the threshold, its first value, T >= 0 (Inf allowed).
%   KIND  'soft' or 'hard', letter case ignored.
%
%   Inputs: C and T are real double matrices (of a complex input the real part is used);
%   single, integer, logical, char and sparse inputs are refused; KIND is a string.
%
%   To threshold only the details of a transform down to level L of n values, pass
%   Y(2^L+1:n) (all levels from L up: see LevelRange) and leave the coarse block as it is.
%
%   Errors, in the order of the checks: "ThresholdCoefficients requires three input
%   arguments.", "ThresholdCoefficients requires one output argument." (also when the
%   result is not assigned), "ThresholdCoefficients requires full double arrays" (C or T
%   of another class, or sparse), "ThresholdCoefficients requires a nonempty threshold"
%   (T = []), "ThresholdCoefficients requires a numeric threshold" (T is NaN),
%   "ThresholdCoefficients requires a threshold t >= 0", "ThresholdCoefficients requires a
%   string for the kind", "ThresholdCoefficients requires kind 'soft' or 'hard'",
%   "ThresholdCoefficients requires arrays of fewer than 2^31 elements" (a C of 2^31 values
%   or more).
%
%   Example:
%     y = ThresholdCoefficients([3 -0.5 -2 1], 1, 'soft')   % 2 0 -1 0
%
%   See also NoiseLevel, LevelRange, CircDecompose.

%!test
%! c = [3 -0.5 -2 1 -1.5 0];
%! assert (ThresholdCoefficients (c, 1, "soft"), [2 0 -1 0 -0.5 0]);
%! assert (ThresholdCoefficients (c, 1, "hard"), [3 0 -2 0 -1.5 0]);
%! assert (ThresholdCoefficients (c, 0, "HARD"), c);
%! assert (ThresholdCoefficients (c', Inf, "soft"), zeros (6, 1));
%! assert (ThresholdCoefficients ([NaN Inf -Inf], 2, "soft"), [NaN Inf -Inf]);
%! assert (ThresholdCoefficients (zeros (0, 3), 1, "soft"), zeros (0, 3));
%!test   # soft thresholding is the closest point: |y - c| <= t and |y| <= |c| - t
%! randn ("state", 3); c = randn (4, 5); t = 0.7;
%! y = ThresholdCoefficients (c, t, "soft");
%! assert (all (abs (y(:) - c(:)) <= t + eps));
%! assert (all (abs (y(:)) == max (abs (c(:)) - t, 0)));
%!error <ThresholdCoefficients requires three input arguments\.> y = ThresholdCoefficients ([1 2], 1)
%!error <ThresholdCoefficients requires one output argument\.> ThresholdCoefficients ([1 2], 1, "soft")
%!error <ThresholdCoefficients requires full double arrays> y = ThresholdCoefficients (int8 ([1 2]), 1, "soft")
%!error <ThresholdCoefficients requires a nonempty threshold> y = ThresholdCoefficients ([1 2], [], "soft")
%!error <ThresholdCoefficients requires a numeric threshold> y = ThresholdCoefficients ([1 2], NaN, "soft")
%!error <ThresholdCoefficients requires a threshold t .= 0> y = ThresholdCoefficients ([1 2], -1, "soft")
%!error <ThresholdCoefficients requires a string for the kind> y = ThresholdCoefficients ([1 2], 1, 1)
%!error <ThresholdCoefficients requires kind 'soft' or 'hard'> y = ThresholdCoefficients ([1 2], 1, "firm")
%!demo
%! # Denoising a step: soft thresholding of the details at the universal threshold.
%! h = WaveletFilter ("symmlet", 8);
%! n = 512; x = double ((1:n) > n/3);
%! randn ("state", 4); noisy = x + 0.1 * randn (1, n);
%! y = CircDecompose (noisy, 4, h);
%! d = 2^4+1:n;
%! y(d) = ThresholdCoefficients (y(d), NoiseLevel (y) * sqrt (2 * log (n)), "soft");
%! printf ("rms error: noisy %.4f, denoised %.4f\n", ...
%!         sqrt (mean ((noisy - x).^2)), sqrt (mean ((CircRecompose (y, 4, h) - x).^2)));
