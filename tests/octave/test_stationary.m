% StationaryDecompose and StationaryRecompose in GNU Octave.
rand ("state", 7);  % the same inputs on every run
h = [1 1] / sqrt (2);
r = 1 / sqrt (2);
d4 = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4 * sqrt (2));

% Haar, n = 4, L = 1: smooth and detail halves, unshifted then shifted right by one.
want = [3 7 5 5; 1 1 -3 1]' * r;
check_near (StationaryDecompose ([1 2 3 4], 1, h), want, 1e-14);
check_near (StationaryRecompose (want, h), [1 2 3 4], 1e-14);
check_near (StationaryDecompose ((1:4)', 2, h), (1:4)', 0);
check_near (StationaryRecompose ((1:4)', h), 1:4, 0);
assert (size (StationaryDecompose (rand (1, 16), 1.5, d4)), [16 3]);
assert (size (StationaryDecompose (rand (16, 1), -0.5, d4)), [16 5]);

% Every level rebuilds the signal; block 0 of each column is the periodic transform.
x = rand (32, 1);
w = CircDecompose (x, 2, d4);
for L = 0:5
  t = StationaryDecompose (x, L, d4);
  check_near (StationaryRecompose (t, d4), x', 1e-12);
end
t = StationaryDecompose (x, 2, d4);
check_near (t(1:4, 1), w(1:4), 1e-14);
check_near (t(1:16, 2), w(17:32), 1e-14);
check_near (t(1:4, 4), w(5:8), 1e-14);

check_error ("StationaryDecompose: StationaryDecompose requires three input arguments.", @StationaryDecompose, x, 1);
check_error ("StationaryDecompose: StationaryDecompose requires dyadic length", @StationaryDecompose, rand (1, 6), 1, h);
check_error ("StationaryDecompose: StationaryTable requires D < log_2(n)", @StationaryDecompose, x, -1, h);
check_error ("StationaryDecompose: StationaryTable requires D < log_2(n)", @StationaryDecompose, x, -0.6, h);
check_error ("StationaryDecompose: StationaryTable requires D >= 0", @StationaryDecompose, x, 6, h);
check_error ("StationaryDecompose: StationaryDecompose requires full double arrays", @StationaryDecompose, single (x), 1, h);
check_error ("StationaryRecompose: StationaryRecompose requires two input arguments.", @StationaryRecompose, t);
check_error ("StationaryRecompose: StationaryRecompose requires dyadic length", @StationaryRecompose, ones (6, 2), h);
check_error ("StationaryRecompose: StationaryRecompose requires D <= log_2(n)", @StationaryRecompose, 1:8, h);
check_error ("StationaryRecompose: StationaryRecompose requires D >= 0", @StationaryRecompose, zeros (8, 0), h);
try
  StationaryDecompose (x, 1, h);
  error ("no error for a call that assigns no result");
catch err
  assert (strcmp (err.message, "StationaryDecompose: StationaryDecompose requires one output argument."));
end
disp ("all checks passed");
