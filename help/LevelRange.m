%LEVELRANGE  Positions of one level in a periodic wavelet transform.
%   R = LevelRange(J) returns the positions 2^J+1 .. 2^(J+1) (1-based) of the details of
%   level J in the coefficients of CircDecompose and SymmetricDecompose, as a 1 x 2^J row,
%   so that Y(R) are those details (for a matrix of signals, Y(R, :)).
%   R = LevelRange(J, 'coarse') returns 1 .. 2^J, the coarse block of a transform down to
%   level J; LevelRange(J, 'details') is LevelRange(J).
%
%   A transform of n = 2^N samples down to level L holds the coarse block LevelRange(L,
%   'coarse') and then the details of levels L, L+1, ..., N-1; the finest are
%   LevelRange(N-1), the second half of the coefficients.
%
%   J  the level, rounded half up as the transforms round theirs: floor(J + 0.5), from 0
%      to 29 (the details of level 29 end at 2^30, the longest dyadic signal).
%
%   Inputs: J is read from real double matrices (of a complex input the real part is
%   used; single, integer, logical, char and sparse levels are refused); the block is a
%   string, 'details' or 'coarse', letter case ignored.
%
%   Errors, in the order of the checks: "LevelRange requires one or two input
%   arguments.", "LevelRange requires one output argument." (also when the result is not
%   assigned), "LevelRange requires full double arrays" (a J of another class, or sparse),
%   "LevelRange requires a nonempty level" (J = []), "LevelRange requires a numeric level"
%   (J is NaN), "LevelRange requires 0 <= j <= 29" (after rounding; infinite levels
%   included), "LevelRange requires a string for the block", "LevelRange requires block
%   'details' or 'coarse'".
%
%   Example:
%     r = LevelRange(2)             % 5 6 7 8
%     c = LevelRange(2, 'coarse')   % 1 2 3 4
%
%   See also LevelRange2D, CircDecompose, SymmetricDecompose, NoiseLevel.

%!test
%! assert (LevelRange (2), 5:8);
%! assert (LevelRange (0), 2);
%! assert (LevelRange (3, "coarse"), 1:8);
%! assert (LevelRange (3, "Details"), LevelRange (3));
%! assert (LevelRange (1.5), LevelRange (2));
%! assert (LevelRange (-0.5, "coarse"), 1);
%!test   # a Haar wavelet of level 2 at place 3 has one coefficient, at LevelRange(2)(3)
%! h = [1 1] / sqrt (2);
%! y = zeros (1, 16); y(LevelRange (2)(3)) = 1;
%! x = CircRecompose (y, 0, h);
%! assert (find (abs (CircDecompose (x, 0, h)) > 1e-12), LevelRange (2)(3));
%! assert (find (x), 9:12);
%!test   # the coarse block and every level from L up cover the coefficients once
%! L = 2; n = 64;
%! r = LevelRange (L, "coarse");
%! for j = L:log2 (n) - 1
%!   r = [r LevelRange(j)];
%! end
%! assert (r, 1:n);
%!error <LevelRange requires one or two input arguments\.> r = LevelRange ()
%!error <LevelRange requires one output argument\.> LevelRange (2)
%!error <LevelRange requires full double arrays> r = LevelRange (int8 (2))
%!error <LevelRange requires a nonempty level> r = LevelRange ([])
%!error <LevelRange requires a numeric level> r = LevelRange (NaN)
%!error <LevelRange requires 0 <= j <= 29> r = LevelRange (-0.6)
%!error <LevelRange requires 0 <= j <= 29> r = LevelRange (30)
%!error <LevelRange requires a string for the block> r = LevelRange (2, 1)
%!error <LevelRange requires block 'details' or 'coarse'> r = LevelRange (2, "fine")
%!demo
%! # The energy of each level of the 4-tap Daubechies transform of a noisy ramp.
%! h = WaveletFilter ("daubechies", 4);
%! randn ("state", 2); x = (0:255) / 256 + 0.01 * randn (1, 256);
%! y = CircDecompose (x, 3, h);
%! printf ("coarse block: %8.4f\n", sum (y(LevelRange (3, "coarse")) .^ 2));
%! for j = 3:7
%!   printf ("level %d:      %8.4f\n", j, sum (y(LevelRange (j)) .^ 2));
%! end
