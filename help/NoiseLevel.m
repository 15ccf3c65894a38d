%NOISELEVEL  Noise level from the finest wavelet details.
%   S = NoiseLevel(Y) estimates the standard deviation of white noise in a signal from
%   the finest details of its periodic wavelet transform Y (CircDecompose, any coarsest
%   level below log2(n)): S = median(|d|) / 0.6745 over d = Y(n/2+1:n), the details of
%   level log2(n) - 1 (LevelRange(log2(n) - 1)). The median of an even number of values
%   is half the sum of the two middle ones; any NaN among the details gives NaN.
%
%   Y  a row or column vector of n = 2^J >= 2 coefficients; for a matrix with more than
%      one row, every column is a transform of n = (number of rows) values.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   S is 1 x 1 for a vector, 1 x (number of columns) for a matrix of transforms.
%
%   Errors, in the order of the checks: "NoiseLevel requires one input argument.",
%   "NoiseLevel requires one output argument." (also when the result is not assigned),
%   "NoiseLevel requires dyadic length" (n not a power of two, or empty), "NoiseLevel
%   requires n >= 2" (a single value has no details), "NoiseLevel requires full double
%   arrays" (an input of another class, or sparse), "NoiseLevel requires arrays of fewer
%   than 2^31 elements" (a matrix of 2^31 columns or more).
%
%   Example:
%     s = NoiseLevel([9 9 9 9 1 -2 3 -4])   % median(1, 2, 3, 4) / 0.6745 = 3.7064
%
%   See also ThresholdCoefficients, LevelRange, CircDecompose.

%!test
%! assert (NoiseLevel ([9 9 9 9 1 -2 3 -4]), 2.5 / 0.6745, 1e-15);
%! assert (NoiseLevel ([0 -3]), 3 / 0.6745, 1e-15);
%! assert (NoiseLevel ([1 2 3 4 5 6 7 NaN]), NaN);
%! Y = [1:8; 8:-1:1]';
%! assert (NoiseLevel (Y), [NoiseLevel(Y(:, 1)), NoiseLevel(Y(:, 2))]);
%!test   # white noise of deviation 0.5: the estimate is close to 0.5
%! randn ("state", 5); x = 0.5 * randn (1, 4096);
%! s = NoiseLevel (CircDecompose (x, 0, WaveletFilter ("daubechies", 8)));
%! assert (abs (s - 0.5) < 0.05);
%! assert (s, median (abs (CircDecompose (x, 0, WaveletFilter ("daubechies", 8))(2049:end))) / 0.6745, 1e-15);
%!error <NoiseLevel requires one input argument\.> s = NoiseLevel ()
%!error <NoiseLevel requires one output argument\.> NoiseLevel ([1 2])
%!error <NoiseLevel requires dyadic length> s = NoiseLevel ([1 2 3])
%!error <NoiseLevel requires n .= 2> s = NoiseLevel (5)
%!error <NoiseLevel requires full double arrays> s = NoiseLevel (single ([1 2]))
%!demo
%! # The estimate follows the noise, not the signal: a smooth signal plus noise.
%! h = WaveletFilter ("coiflet", 12);
%! t = (0:1023) / 1024;
%! for sigma = [0.01 0.1 1]
%!   randn ("state", 6); x = sin (2*pi*t) + sigma * randn (size (t));
%!   printf ("noise %.2f: estimate %.4f\n", sigma, NoiseLevel (CircDecompose (x, 4, h)));
%! end
