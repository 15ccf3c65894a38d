%LEVELRANGE2D  Rows and columns of one quadrant of a two-dimensional transform.
%   [R, C] = LevelRange2D(J, QUADRANT) returns the rows R and the columns C (1-based, each
%   a 1 x 2^J row) of one block of level J in the layout of CircDecompose2D, so that
%   Y(R, C) is that block. With s = 2^J:
%
%     'coarse'    rows 1..s,      columns 1..s       the coarse corner of a transform down
%                                                    to level J
%     'rows'      rows 1..s,      columns s+1..2s    the row-direction details (high-pass
%                                                    along the rows)
%     'columns'   rows s+1..2s,   columns 1..s       the column-direction details (high-pass
%                                                    down the columns)
%     'diagonal'  rows s+1..2s,   columns s+1..2s    high-pass both ways
%
%   J         the level, rounded half up: floor(J + 0.5), from 0 to 14 (the side 2^15 is
%             the largest of an array of fewer than 2^31 values).
%   QUADRANT  a string as above, letter case ignored.
%
%   Inputs: J is read from real double matrices (of a complex input the real part is
%   used; single, integer, logical, char and sparse levels are refused); QUADRANT is a
%   string.
%
%   Errors, in the order of the checks: "LevelRange2D requires two input arguments.",
%   "LevelRange2D requires two output arguments." (R and C must both be assigned),
%   "LevelRange2D requires full double arrays" (a J of another class, or sparse),
%   "LevelRange2D requires a nonempty level" (J = []), "LevelRange2D requires a numeric
%   level" (J is NaN), "LevelRange2D requires 0 <= j <= 14", "LevelRange2D requires a
%   string for the quadrant", "LevelRange2D requires quadrant 'coarse', 'rows', 'columns'
%   or 'diagonal'".
%
%   Example:
%     [r, c] = LevelRange2D(1, 'rows')   % r = 1 2, c = 3 4
%
%   See also LevelRange, CircDecompose2D, CircRecompose2D.

%!test
%! [r, c] = LevelRange2D (1, "rows");
%! assert ({r, c}, {1:2, 3:4});
%! [r, c] = LevelRange2D (2, "Columns");
%! assert ({r, c}, {5:8, 1:4});
%! [r, c] = LevelRange2D (0, "diagonal");
%! assert ({r, c}, {2, 2});
%! [r, c] = LevelRange2D (2.5, "coarse");
%! assert ({r, c}, {1:8, 1:8});
%!test   # against CircDecompose2D: an image that varies along its rows only has no
%! # column-direction or diagonal details, and its row-direction details sit in 'rows'
%! h = [1 1] / sqrt (2);
%! X = repmat ((1:8).^2, 8, 1);
%! Y = CircDecompose2D (X, 1, h);
%! for j = 1:2
%!   [r, c] = LevelRange2D (j, "columns");   assert (Y(r, c), zeros (2^j), 1e-12);
%!   [r, c] = LevelRange2D (j, "diagonal");  assert (Y(r, c), zeros (2^j), 1e-12);
%!   [r, c] = LevelRange2D (j, "rows");      assert (all (abs (Y(r, c)(:)) > 1e-3));
%! end
%! [r, c] = LevelRange2D (1, "coarse");
%! assert (Y(r(2), c), Y(r(1), c), 1e-12);
%!error <LevelRange2D requires two input arguments\.> [r, c] = LevelRange2D (1)
%!error <LevelRange2D requires two output arguments\.> r = LevelRange2D (1, "rows")
%!error <LevelRange2D requires full double arrays> [r, c] = LevelRange2D (single (1), "rows")
%!error <LevelRange2D requires a nonempty level> [r, c] = LevelRange2D ([], "rows")
%!error <LevelRange2D requires a numeric level> [r, c] = LevelRange2D (NaN, "rows")
%!error <LevelRange2D requires 0 <= j <= 14> [r, c] = LevelRange2D (15, "rows")
%!error <LevelRange2D requires a string for the quadrant> [r, c] = LevelRange2D (1, 2)
%!error <LevelRange2D requires quadrant 'coarse', 'rows', 'columns' or 'diagonal'> [r, c] = LevelRange2D (1, "both")
%!demo
%! # The energy of the three detail quadrants of each level of an image of a disc.
%! h = WaveletFilter ("daubechies", 4);
%! [u, v] = meshgrid (-31.5:31.5);
%! Y = CircDecompose2D (double (u.^2 + v.^2 < 400), 3, h);
%! for j = 3:5
%!   printf ("level %d:", j);
%!   for q = {"rows", "columns", "diagonal"}
%!     [r, c] = LevelRange2D (j, q{1});
%!     printf ("  %s %7.2f", q{1}, sum (sum (Y(r, c) .^ 2)));
%!   end
%!   printf ("\n");
%! end
