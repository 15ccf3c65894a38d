% The periodic plug-ins in GNU Octave.
rand ("state", 7);  % the same inputs on every run
h = [1 1] / sqrt (2);
r = 1 / sqrt (2);
check_near (CircDecompose ([1 2 3 4], 0, h), [5 2 r r], 1e-15);
check_near (CircRecompose ([5 2 r r], 0, h), [1 2 3 4], 1e-15);
check_near (CircDecompose ((1:8)', 1, h), [5 13 2 2 r r r r]', 1e-14);
x = rand (16, 3);
d4 = [1+sqrt(3), 3+sqrt(3), 3-sqrt(3), 1-sqrt(3)] / (4 * sqrt (2));
check_near (CircRecompose (CircDecompose (x, 0, d4), 0, d4), x, 1e-12);
check_near (CircDecompose2D ([1 2; 3 4], 0, h), [5 1; 2 0], 1e-14);
X = rand (8);
check_near (CircRecompose2D (CircDecompose2D (X, 1, d4), 1, d4), X, 1e-12);
check_near (LowpassDecimate ([1 2 3 4], h), [3 7] * r, 1e-15);
check_near (HighpassDecimate ([1 2 3 4]', h), [r; r], 1e-15);
check_near (LowpassExpand ([3 7] * r, h) + HighpassExpand ([r r], h), [1 2 3 4], 1e-14);
check_near (CircDecompose ([1 2 3 4] + 2i, 0, h), [5 2 r r], 1e-15);

check_error ("CircDecompose: CircDecompose requires dyadic length", @CircDecompose, [1 2 3], 0, h);
check_error ("CircDecompose: CircDecompose requires three input arguments.", @CircDecompose, [1 2 3 4], 0);
check_error ("CircDecompose2D: CircDecompose2D requires a square array", @CircDecompose2D, ones (4, 8), 0, h);
check_error ("CircRecompose2D: CircRecompose2D requires dyadic length sides", @CircRecompose2D, ones (6), 0, h);
check_error ("LowpassExpand: LowpassExpand requires two input arguments.", @LowpassExpand, [1 2]);
check_error ("CircDecompose: CircDecompose requires full double arrays", @CircDecompose, int8 ([1 2 3 4]), 0, h);
check_error ("CircDecompose: CircDecompose requires full double arrays", @CircDecompose, sparse ([1 2 3 4]), 0, h);
check_error ("CircDecompose: CircDecompose requires a nonempty level", @CircDecompose, [1 2 3 4], [], h);
check_error ("CircDecompose: CircDecompose requires a numeric level", @CircDecompose, [1 2 3 4], NaN, h);
try
  CircDecompose ([1 2 3 4], 0, h);
  error ("no error for a call that assigns no result");
catch err
  assert (strcmp (err.message, "CircDecompose: CircDecompose requires one output argument."));
end
disp ("all checks passed");
