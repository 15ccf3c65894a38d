% The symmetric biorthogonal plug-ins in GNU Octave.
rand ("state", 7);  % the same inputs on every run
r = sqrt (2);
a53 = r * [-1/8 1/4 3/4 1/4 -1/8];
s53 = r * [1/4 1/2 1/4];
% The 9/7 pair from its closed form: responses 2 cos^8(w/2) (1 + 4y + 10y^2 + 20y^3) split
% between the real root of the cubic (7 taps) and its complex pair (9 taps), y = sin^2(w/2).
q = roots ([20 10 4 1]);
yr = real (q(abs (imag (q)) < 1e-12));
cos2 = [1 2 1] / 4;
y = [-1 2 -1] / 4;
cos4 = conv (cos2, cos2);
s97 = r * conv (cos4, [0 1 0] - y / yr);
quadratic = real (poly (q(abs (imag (q)) >= 1e-12)));   % y^2 + b1 y + b0, up to scale
quadratic = quadratic / quadratic(3);
a97 = r * conv (cos4, [0 0 1 0 0] + quadratic(2) * conv ([0 1 0], y) + quadratic(1) * conv (y, y));

% The worked 5/3 example and its inverse.
w = SymmetricDecompose (0:7, 2, a53, s53);
check_near (w, r * [1 2 4 7 0 0 0 2], 1e-14);
check_near (SymmetricRecompose (w, 2, a53, s53), 0:7, 1e-14);

% One-tap filters split even from odd samples at every level.
check_near (SymmetricDecompose ((10:17)', 0, 1, 1), [10 14 12 16 11 13 15 17]', 0);
check_near (SymmetricRecompose ([10 14 12 16 11 13 15 17], 0, 1, 1), 10:17, 0);

% Reconstruction at every level, with the pair in either order, column by column.
X = rand (32, 3);
pairs = {a97, s97; s97, a97; a53, s53; s53, a53};
for L = 0:5
  for p = 1:rows (pairs)
    W = SymmetricDecompose (X, L, pairs{p, 1}, pairs{p, 2});
    check_near (SymmetricRecompose (W, L, pairs{p, 1}, pairs{p, 2}), X, 1e-13);
    check_near (W(:, 2), SymmetricDecompose (X(:, 2), L, pairs{p, 1}, pairs{p, 2}), 0);
  end
end

% Filters in storage order whatever their shape; levels outside 0 .. J.
x = rand (1, 8);
check_near (SymmetricDecompose (x, 0, reshape (a97, 3, 3), s97'), SymmetricDecompose (x, 0, a97, s97), 0);
check_near (SymmetricDecompose (x, 3, a97, s97), x, 0);
check_near (SymmetricRecompose (x, 7.2, a97, s97), x, 0);
check_near (SymmetricDecompose (x, -1, a97, s97), SymmetricDecompose (x, 0, a97, s97), 0);
check_near (SymmetricRecompose (x, -0.6, a97, s97), SymmetricRecompose (x, 0, a97, s97), 0);
check_near (SymmetricRecompose (SymmetricDecompose ([1 -2 3 5], 0, a97, s97), 0, a97, s97), [1 -2 3 5], 1e-14);
check_near (SymmetricDecompose (0.25, 0, a97, s97), 0.25, 0);
check_near (SymmetricDecompose (x + 3i, 1, a53, s53), SymmetricDecompose (x, 1, a53, s53), 0);

check_error ("SymmetricDecompose: SymmetricDecompose requires four input arguments.", @SymmetricDecompose, x, 0, a53);
check_error ("SymmetricRecompose: SymmetricRecompose requires four input arguments.", @SymmetricRecompose, x, 0, a53, s53, 1);
check_error ("SymmetricDecompose: SymmetricDecompose requires dyadic length", @SymmetricDecompose, 1:6, 0, a53, s53);
check_error ("SymmetricRecompose: SymmetricRecompose requires dyadic length", @SymmetricRecompose, ones (6, 8), 0, a53, s53);
check_error ("SymmetricDecompose: SymmetricDecompose requires full double arrays", @SymmetricDecompose, single (x), 0, a53, s53);
check_error ("SymmetricRecompose: SymmetricRecompose requires a numeric level", @SymmetricRecompose, x, NaN, a53, s53);
try
  SymmetricRecompose (x, 0, a53, s53);
  error ("no error for a call that assigns no result");
catch err
  assert (strcmp (err.message, "SymmetricRecompose: SymmetricRecompose requires one output argument."));
end
disp ("all checks passed");
