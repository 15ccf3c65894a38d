% The average-interpolating pyramid plug-ins in GNU Octave.
rand ("state", 7);  % the same inputs on every run
s = sqrt (3);
x = 1:9;
wc0 = [2*s 5*s 8*s zeros(1, 6) -1 0 1 -1 0 1 -1 0 1];
wc2 = [2*s 5*s 8*s zeros(1, 15)];
check_near (BlockMeanDecompose (x, 1, 0), wc0, 1e-14);
check_near (BlockMeanDecompose (x', 1, 2), wc2, 1e-14);
check_near (BlockMeanRecompose (wc0, 1, 0), x, 1e-14);
check_near (BlockMeanRecompose (wc2', 1.9, 2), x, 1e-14);
check_near (BlockMeanRecompose ([3 4 5 6 7 8 99], 1, 0), [3 4 5], 0);
X = reshape (1:27, 3, 9);
check_near (BlockMeanDecompose (X, 1, 2), wc2, 1e-14);
check_near (BlockMeanDecompose (x + 2i, 1, 2), wc2, 1e-14);
check_near (BlockMeanDecompose ([4 5 6], 1, 0), [4 5 6 0 0 0], 0);

y = rand (1, 243);
for L = 1:5
  for D = [0 2]
    check_near (BlockMeanRecompose (BlockMeanDecompose (y, L, D), L, D), y, 1e-12);
  end
end
q = (0:80) .^ 2 / 100;
w = BlockMeanDecompose (q, 2, 2);
check_near (w(28:end), zeros (1, 135), 1e-10);

check_error ("BlockMeanDecompose: BlockMedianDecompose requires three input arguments.", @BlockMeanDecompose, x, 1);
check_error ("BlockMeanDecompose: In BlockMedianDecompose: L must be >= 1", @BlockMeanDecompose, 1:10, 0.5, 2);
check_error ("BlockMeanDecompose: BlockMedianDecompose requires triadic length input", @BlockMeanDecompose, 1:10, 1, 2);
check_error ("BlockMeanDecompose: In BlockMedianDecompose: L must be <= log3(n)", @BlockMeanDecompose, x, 3, 2);
check_error ("BlockMeanDecompose: In BlockMedianDecompose: D must be 0 or 2", @BlockMeanDecompose, x, 1, 1);
check_error ("BlockMeanDecompose: BlockMedianDecompose requires full double arrays", @BlockMeanDecompose, int8 (x), 1, 2);
check_error ("BlockMeanRecompose: Input WC to BlockMedianRecompose is of incompatible size", @BlockMeanRecompose, 1:5, 1, 2);
check_error ("BlockMeanRecompose: In BlockMedianRecompose: L must be <= log3(n)", @BlockMeanRecompose, wc0, 3, 2);
check_error ("BlockMeanRecompose: In BlockMedianRecompose: D must be 0 or 2", @BlockMeanRecompose, wc0, 1, NaN);
try
  BlockMeanDecompose (x, 1, 2);
  error ("no error for a call that assigns no result");
catch err
  assert (strcmp (err.message, "BlockMeanDecompose: BlockMedianDecompose requires one output argument."));
end
disp ("all checks passed");
