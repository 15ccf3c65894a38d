% The median-interpolating pyramid and the two triadic refinements in GNU Octave.
rand ("state", 7);  % the same inputs on every run
s = sqrt (3);
x = [1 2 9 4 5 6 7 8 0];
wc0 = [2*s 5*s 7*s zeros(1, 6) -1 0 7 -1 0 1 0 1 -7];
check_near (BlockMedianDecompose (x, 1, 0), wc0, 1e-14);
check_near (BlockMedianRecompose (wc0, 1, 0), x, 1e-14);
check_near (BlockMedianDecompose ((2:10)', 1, 2), [3*s 6*s 9*s zeros(1, 15)], 1e-14);
X = reshape ([x, 100 * ones(1, 18)], 3, 9);
check_near (BlockMedianDecompose (X, 1.9, 0), wc0, 1e-14);
check_near (BlockMedianRecompose ([3 4 5 6 7 8 99], 1, 0), [3 4 5], 0);
x27 = [1 2 3 4 5 6 0 0 9, 10:27];
w = BlockMedianDecompose (x27, 1, 2);
check_near (w(1:3), 3 * [3 14 23], 0);

% The signal is sorted only in a private copy.
y = rand (1, 243);
y(1:7:end) = 0.5;
y0 = y;
for L = 1:5
  for D = [0 2]
    check_near (BlockMedianRecompose (BlockMedianDecompose (y, L, D), L, D), y, 1e-12);
  end
end
check_near (y, y0, 0);
q = (3:83) .^ 2 / 100;  % monotone over the whole signal: medians at the block centres
w = BlockMedianDecompose (q, 2, 2);
check_near (w(10:end), zeros (1, 153), 1e-10);

check_near (NonlinearSubdivide ([0 1 2], 2), (-1:7) / 3, 1e-15);
check_near (LinearSubdivide ([0; 1; 2], 2), (-1:7) / 3, 1e-15);
check_near (NonlinearSubdivide ([0 1 0], 2), [-112/135 0 16/27 128/135 143/135 128/135 16/27 0 -112/135], 1e-15);
check_near (LinearSubdivide ([0 1 0], 2), [-7 0 5 8 9 8 5 0 -7] / 9, 1e-15);
check_near (NonlinearSubdivide ([1 2 4 8]', 2.5), [8 9 11 14 18 23 28 36 46 58 72 88] / 9, 1e-14);
check_near (LinearSubdivide ([3 7], -0.5), [3 3 3 7 7 7], 0);
check_near (NonlinearSubdivide ([3 7], 1), zeros (1, 6), 0);
check_near (NonlinearSubdivide (5 * ones (1, 6), 2), 5 * ones (1, 18), 0);

check_error ("BlockMedianDecompose: BlockMedianDecompose requires three input arguments.", @BlockMedianDecompose, x, 1);
check_error ("BlockMedianDecompose: In BlockMedianDecompose: L must be >= 1", @BlockMedianDecompose, 1:10, 0.5, 2);
check_error ("BlockMedianDecompose: BlockMedianDecompose requires triadic length input", @BlockMedianDecompose, 1:10, 1, 2);
check_error ("BlockMedianDecompose: In BlockMedianDecompose: L must be <= log3(n)", @BlockMedianDecompose, x, 3, 2);
check_error ("BlockMedianDecompose: In BlockMedianDecompose: D must be 0 or 2", @BlockMedianDecompose, x, 1, 1);
check_error ("BlockMedianDecompose: BlockMedianDecompose requires full double arrays", @BlockMedianDecompose, int8 (x), 1, 2);
check_error ("BlockMedianRecompose: Input WC to BlockMedianRecompose is of incompatible size", @BlockMedianRecompose, 1:5, 1, 2);
check_error ("BlockMedianRecompose: In BlockMedianRecompose: L must be <= log3(n)", @BlockMedianRecompose, wc0, 3, 2);
check_error ("BlockMedianRecompose: In BlockMedianRecompose: D must be 0 or 2", @BlockMedianRecompose, wc0, 1, NaN);
check_error ("NonlinearSubdivide: NonlinearSubdivide requires two input arguments.", @NonlinearSubdivide, x);
check_error ("NonlinearSubdivide: NonlinearSubdivide requires at least three values for D = 2.", @NonlinearSubdivide, [1 2], 2);
check_error ("LinearSubdivide: LinearSubdivide requires two input arguments.", @LinearSubdivide, x, 2, 2);
check_error ("LinearSubdivide: LinearSubdivide requires at least three values for D = 2.", @LinearSubdivide, [], 2);
check_error ("LinearSubdivide: LinearSubdivide requires a numeric degree", @LinearSubdivide, x, NaN);
try
  NonlinearSubdivide (x, 2);
  error ("no error for a call that assigns no result");
catch err
  assert (strcmp (err.message, "NonlinearSubdivide: NonlinearSubdivide requires one output argument."));
end
disp ("all checks passed");
