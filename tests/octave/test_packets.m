% SubbandTree and SubbandRebuild in GNU Octave.
rand ("state", 7);  % the same inputs on every run
h = [1 1] / sqrt (2);
r = 1 / sqrt (2);
d4 = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4 * sqrt (2));

% Haar, n = 4, D = 2: column 2 holds LL, LH, then HH before HL (sequency order).
want = [1 2 3 4; 3*r 7*r r r; 5 2 0 1]';
check_near (SubbandTree ([1 2 3 4], 2, h), want, 1e-14);
check_near (SubbandRebuild (want, h), 3 * [1 2 3 4], 1e-14);
check_near (SubbandTree ((1:4)', -0.5, h), (1:4)', 0);
check_near (SubbandRebuild ((1:4)', h), 1:4, 0);
assert (size (SubbandTree (rand (16, 3), 2.5, d4)), [16 4]);

% n = 8, D = 3: one basis from three levels rebuilds, and so does any single column;
% with the last packets of a basis exchanged it does not.
x = rand (8, 1);
t = SubbandTree (x, 3, d4);
b = zeros (8, 4);
b(1:4, 2) = t(1:4, 2);
b(5:6, 3) = t(5:6, 3);
b(7:8, 4) = t(7:8, 4);
check_near (SubbandRebuild (b, d4), x', 1e-13);
for d = 1:4
  one = zeros (8, 4);
  one(:, d) = t(:, d);
  check_near (SubbandRebuild (one, d4), x', 1e-13);
end
b = zeros (8, 4);
b(1:4, 2) = t(1:4, 2);
b(5:8, 3) = t([7 8 5 6], 3);
assert (max (abs (SubbandRebuild (b, d4) - x')) > 1e-3);

% Haar, D = J: slot k of the last column meets the Walsh function of k sign changes.
W = zeros (8);
for i = 1:8
  e = zeros (8, 1);
  e(i) = 1;
  T = SubbandTree (e, 3, h);
  W(:, i) = T(:, 4);
end
check_near (abs (W), ones (8) / sqrt (8), 1e-15);
assert (sum (abs (diff (sign (W), 1, 2)) > 0, 2)', 0:7);

check_error ("SubbandTree: SubbandTree requires three input arguments.", @SubbandTree, x, 1);
check_error ("SubbandTree: SubbandTree requires dyadic length", @SubbandTree, zeros (0, 0), 0, h);
check_error ("SubbandTree: SubbandTree requires D < log_2(n)", @SubbandTree, x, 4, h);
check_error ("SubbandTree: SubbandTree requires D >= 0", @SubbandTree, x, -0.6, h);
check_error ("SubbandTree: SubbandTree requires a numeric depth", @SubbandTree, x, NaN, h);
check_error ("SubbandRebuild: SubbandRebuild requires two input arguments.", @SubbandRebuild, t);
check_error ("SubbandRebuild: SubbandRebuild requires dyadic length", @SubbandRebuild, ones (12, 0), h);
check_error ("SubbandRebuild: SubbandRebuild requires D <= log_2(n)", @SubbandRebuild, [1 2 3], h);
check_error ("SubbandRebuild: SubbandRebuild requires D >= 0", @SubbandRebuild, zeros (8, 0), h);
check_error ("SubbandRebuild: SubbandRebuild requires full double arrays", @SubbandRebuild, int32 (t), h);
try
  SubbandTree (x, 1, h);
  error ("no error for a call that assigns no result");
catch err
  assert (strcmp (err.message, "SubbandTree: SubbandTree requires one output argument."));
end
disp ("all checks passed");
