%BIORTHOGONALFILTERS  Biorthogonal pair of symmetric filters by name.
%   [HT, H] = BiorthogonalFilters(NAME) returns a biorthogonal pair of odd-length
%   linear-phase low-pass filters for SymmetricDecompose and SymmetricRecompose: the
%   analysis filter HT (their third input) and the synthesis filter H (their fourth), each
%   a row symmetric about its centre tap and summing to sqrt(2), so that
%   SymmetricRecompose(SymmetricDecompose(X, L, HT, H), L, HT, H) gives back X at every
%   level L.
%
%   NAME  the lengths of the pair, analysis first:
%           '5/3', '9/3', '13/3', '17/3'  spline pairs: H = sqrt(2) [1 2 1]/4, the
%                                         synthesis scaling function the hat function
%           '9/7', '17/11'                the Cohen-Daubechies-Feauveau pairs of nearly
%                                         equal lengths (9/7 as in image coding)
%
%   Inputs: NAME is a string (a char array); unlike the other plug-ins this one takes no
%   real double matrices.
%
%   Every tap is the exact value rounded once to double (the spline pairs are rationals
%   times sqrt(2); the other two split the same polynomial at its zeros, computed at 80
%   digits).
%
%   Errors, in the order of the checks: "BiorthogonalFilters requires one input
%   argument.", "BiorthogonalFilters requires two output arguments." (both HT and H must
%   be assigned), "BiorthogonalFilters requires a string for the name" (NAME is no char
%   array), "BiorthogonalFilters requires name '5/3', '9/3', '13/3', '17/3', '9/7' or
%   '17/11'".
%
%   Example:
%     [ht, h] = BiorthogonalFilters('5/3')   % sqrt(2)*[-1 2 6 2 -1]/8, sqrt(2)*[1 2 1]/4
%
%   See also SymmetricDecompose, SymmetricRecompose, WaveletFilter.

%!test
%! [ht, h] = BiorthogonalFilters ("5/3");
%! assert (ht, sqrt (2) * [-1 2 6 2 -1] / 8, 1e-15);
%! assert (h, sqrt (2) * [1 2 1] / 4, 1e-15);
%!test   # every pair: odd, symmetric, sums of sqrt(2), and it rebuilds at every level
%! rand ("seed", 17); x = rand (32, 2);
%! names = {"5/3", "9/3", "13/3", "17/3", "9/7", "17/11"};
%! lengths = [5 3; 9 3; 13 3; 17 3; 9 7; 17 11];
%! for i = 1:numel (names)
%!   [ht, h] = BiorthogonalFilters (names{i});
%!   assert ([numel(ht), numel(h)], lengths(i, :));
%!   assert (ht, fliplr (ht));
%!   assert (h, fliplr (h));
%!   assert (abs ([sum(ht), sum(h)] - sqrt (2)) < 1e-14);
%!   for L = 0:5
%!     assert (SymmetricRecompose (SymmetricDecompose (x, L, ht, h), L, ht, h), x, 1e-13);
%!   end
%! end
%!error <BiorthogonalFilters requires one input argument\.> [ht, h] = BiorthogonalFilters ()
%!error <BiorthogonalFilters requires two output arguments\.> ht = BiorthogonalFilters ("9/7")
%!error <BiorthogonalFilters requires a string for the name> [ht, h] = BiorthogonalFilters (97)
%!error <BiorthogonalFilters requires name '5/3', '9/3', '13/3', '17/3', '9/7' or '17/11'> [ht, h] = BiorthogonalFilters ("7/9")
%!demo
%! # The 9/7 pair on a straight line: the details vanish but for the wrap-around at the end.
%! [ht, h] = BiorthogonalFilters ("9/7");
%! wc = SymmetricDecompose (0:15, 3, ht, h);
%! d = wc(9:16);
%! d(abs (d) < 1e-12) = 0;
%! printf ("details of level 3: %s\n", mat2str (d, 3));
