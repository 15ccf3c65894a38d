% The companion plug-ins in GNU Octave: filters by name through the transforms, levels against
% the layouts, thresholding, and the best basis of both kinds of packet table.
rand ("state", 8);
randn ("state", 8);

% Named filters rebuild through the periodic, packet and symmetric pairs.
x = rand (64, 1);
for family = {"daubechies", "symmlet", "coiflet"}
  for N = {[4 10 40], [8 20 40], [6 18 30]}{strcmp (family{1}, {"daubechies", "symmlet", "coiflet"})}
    h = WaveletFilter (family{1}, N);
    check_near (CircRecompose (CircDecompose (x, 1, h), 1, h), x, 1e-13);
    T = SubbandTree (x, 3, h);
    T(:, 2:3) = 0;   % two whole levels kept: each rebuilds x
    check_near (SubbandRebuild (T, h), 2 * x', 1e-12);
  end
end
for name = {"5/3", "9/3", "13/3", "17/3", "9/7", "17/11"}
  [ht, h] = BiorthogonalFilters (name{1});
  check_near (SymmetricRecompose (SymmetricDecompose (x, 2, ht, h), 2, ht, h), x, 1e-13);
end
check_near (WaveletFilter ('Haar'), [1 1] * sqrt (0.5), 0);

% Levels: LevelRange(j) is what one more level of CircDecompose changes besides the coarse block.
h = WaveletFilter ("daubechies", 6);
for j = 0:4
  changed = find (CircDecompose (x, j, h) != CircDecompose (x, j + 1, h))';
  check_near (changed, [LevelRange(j, "coarse") LevelRange(j)], 0);
end
[r, c] = LevelRange2D (1, "columns");
check_near ([r; c], [3 4; 1 2], 0);
Y = CircDecompose2D (repmat ((1:8)', 1, 8), 2, [1 1] / sqrt (2));   % varies down the columns only
[r, c] = LevelRange2D (2, "rows");
check_near (Y(r, c), zeros (4), 1e-12);

% Thresholding and the noise level together: a denoised step is closer to the step.
n = 1024;
clean = double ((1:n) > 400);
noisy = clean + 0.2 * randn (1, n);
h = WaveletFilter ("symmlet", 8);
y = CircDecompose (noisy, 4, h);
sigma = NoiseLevel (y);
assert (abs (sigma - 0.2) < 0.03, sprintf ("noise level %g, want about 0.2", sigma));
d = [LevelRange(4) LevelRange(5) LevelRange(6) LevelRange(7) LevelRange(8) LevelRange(9)];
y(d) = ThresholdCoefficients (y(d), sigma * sqrt (2 * log (n)), "soft");
assert (norm (CircRecompose (y, 4, h) - clean) < 0.5 * norm (noisy - clean));
check_near (ThresholdCoefficients ([-3 0.5; 2 -1], 1, "hard"), [-3 0; 2 0], 0);

% Best basis: a chirp's cosine packet table; its basis rebuilds the chirp and costs less than
% any single level of the table.
t = (0:n-1) / n;
chirp = sin (2 * pi * (20 * t + 200 * t.^2));
C = LocalCosineTree (chirp, 6, 0);
[basis, value] = PacketBestBasis (C, "entropy");
check_near (LocalCosineRebuild (PacketBasisTable (C, basis)), chirp, 1e-12);
for d = 0:6
  [~, level_value] = PacketBestBasis (C(:, d + 1), "entropy");
  assert (value <= level_value + 1e-12);
end
check_near (sum (pow2 (-basis(:, 1))), 1, 0);   % the blocks cover the table once
T = SubbandTree (chirp, 6, h);
basis = PacketBestBasis (T, "threshold", 0.1);
check_near (SubbandRebuild (PacketBasisTable (T, basis), h), chirp, 1e-12);
check_near (PacketBestBasis (zeros (16, 3), "l1"), [0 0], 0);

check_error ("WaveletFilter: WaveletFilter requires a string for the family", @WaveletFilter, 4, 4);
check_error ("WaveletFilter: WaveletFilter requires N = 4, 6, ..., 40 for 'symmlet'", @WaveletFilter, "symmlet", 3);
check_error ("LevelRange: LevelRange requires 0 <= j <= 29", @LevelRange, -1);
check_error ("NoiseLevel: NoiseLevel requires dyadic length", @NoiseLevel, 1:3);
check_error ("ThresholdCoefficients: ThresholdCoefficients requires kind 'soft' or 'hard'", ...
             @ThresholdCoefficients, 1, 1, "medium");
check_error ("PacketBestBasis: PacketBestBasis requires a parameter for 'lp' and 'threshold'", ...
             @PacketBestBasis, C, "lp");
check_error ("PacketBasisTable: PacketBasisTable requires blocks that cover the rows once, top to bottom", ...
             @PacketBasisTable, C, [1 1; 1 0]);
try
  ht = BiorthogonalFilters ("9/7");
  error ("no error for a call that assigns one of two results");
catch err
  assert (strcmp (err.message, "BiorthogonalFilters: BiorthogonalFilters requires two output arguments."));
end
disp ("all checks passed");
