% The cosine packet plug-ins in GNU Octave.
rand ("state", 7);  % the same inputs on every run
x = rand (1, 64);
n = numel (x);
% The orthonormal DCT-IV by its defining sum.
[k, j] = ndgrid (0:n-1, 0:n-1);
C = sqrt (2 / n) * cos (pi * (2*j + 1) .* (2*k + 1) / (4 * n));

T = LocalCosineTree (x, 4, []);
assert (isequal (size (T), [64 5]));
check_near (T(:, 1), C * x', 1e-13);
check_near (sum (T .^ 2), sum (x .^ 2) * ones (1, 5), 1e-12);
check_near (T(:, 1), CosineTransform4 (x'), 1e-14);
check_near (LocalCosineTree (x', 4, 'anything'), T, 0);
check_near (LocalCosineTree (x, 6, 0)(:, 7)', x, 1e-15);
check_near (LocalCosineTree (x, 3.5, 0), LocalCosineTree (x, 4, 0), 0);
check_near (LocalCosineTree (x, 2.49, 0), LocalCosineTree (x, 2, 0), 0);
check_near (LocalCosineTree (x, -0.7, 0), LocalCosineTree (x, 0, 0), 0);
assert (isequal (size (LocalCosineTree (x, -2, 0)), [64 0]));
deep = LocalCosineTree (x(1:8), 9, 0);
check_near (deep(:, 1:4), LocalCosineTree (x(1:8), 3, 0), 0);
check_near (deep(:, 5:10), zeros (8, 6), 0);

% Every level alone, the whole table, and a basis drawn from the tree rebuild the signal.
for d = 1:5
  one = zeros (size (T));
  one(:, d) = T(:, d);
  check_near (LocalCosineRebuild (one), x, 1e-13);
end
check_near (LocalCosineRebuild (T, 'ignored', 3), 5 * x, 1e-13);
y = rand (16, 1);
S = LocalCosineTree (y, 3, 0);
B = zeros (16, 4);
B(1:8, 2) = S(1:8, 2);
B(9:12, 3) = S(9:12, 3);
B(13:16, 4) = S(13:16, 4);
check_near (LocalCosineRebuild (B), y', 1e-14);
check_near (LocalCosineRebuild (C * x'), x, 1e-13);
assert (isequal (size (LocalCosineRebuild (zeros (8, 4))), [1 8]));

check_error ("LocalCosineTree: LocalCosineTree requires three input arguments.", @LocalCosineTree, x, 2);
check_error ("LocalCosineTree: LocalCosineTree requires dyadic length", @LocalCosineTree, rand (1, 6), 2, 0);
check_error ("LocalCosineTree: LocalCosineTree requires D >= -1", @LocalCosineTree, x, -3, 0);
check_error ("LocalCosineTree: LocalCosineTree requires D <= 30", @LocalCosineTree, x, 31, 0);
check_error ("LocalCosineTree: LocalCosineTree requires a numeric depth", @LocalCosineTree, x, NaN, 0);
check_error ("LocalCosineTree: LocalCosineTree requires full double arrays", @LocalCosineTree, single (x), 2, 0);
check_error ("LocalCosineRebuild: LocalCosineRebuild requires one input argument.", @LocalCosineRebuild);
check_error ("LocalCosineRebuild: LocalCosineRebuild requires dyadic length", @LocalCosineRebuild, zeros (0, 0));
check_error ("LocalCosineRebuild: LocalCosineRebuild requires D <= log_2(n)", @LocalCosineRebuild, 1:8);
check_error ("LocalCosineRebuild: LocalCosineRebuild requires D <= log_2(n)", @LocalCosineRebuild, zeros (8, 5));
check_error ("LocalCosineRebuild: LocalCosineRebuild requires D >= 0", @LocalCosineRebuild, zeros (8, 0));
try
  LocalCosineTree (x, 2, 0);
  error ("no error for a call that assigns no result");
catch err
  assert (strcmp (err.message, "LocalCosineTree: LocalCosineTree requires one output argument."));
end
disp ("all checks passed");
