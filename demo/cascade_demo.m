% cascade_demo: denoising by wavelet thresholding, packet tables of a chirp, and the best
% basis of its cosine packet table.
%
% Run from the repository's top folder after building:
%   octave-cli --eval "addpath('build/octave'); addpath('demo'); cascade_demo"
% The pictures go to the folder named by the variable demo_output if it is set,
% otherwise to demo/output. Nothing is shown on screen.

if (! exist ("demo_output", "var"))
  demo_output = fullfile ("demo", "output");
end
if (! isfolder (demo_output))
  mkdir (demo_output);
end
% gnuplot draws without a display; its notice about the other toolkits is of no use here.
warning ("off", "Octave:gnuplot-graphics");
graphics_toolkit ("gnuplot");
set (0, "defaultfigurevisible", "off");

h = WaveletFilter ("daubechies", 8);

% ---- denoising -------------------------------------------------------------------------
n = 1024;
t = (0:n-1) / n;
clean = 4 * sin (4 * pi * t) - sign (t - 0.3) - sign (0.72 - t);
randn ("state", 1);
noisy = clean + 0.5 * randn (1, n);

L = 4;
y = CircDecompose (noisy, L, h);
sigma = NoiseLevel (y);                       % noise level from the finest details
threshold = sigma * sqrt (2 * log (n));
details = 2^L+1:n;                            % LevelRange (L) up to LevelRange (log2 (n) - 1)
y(details) = ThresholdCoefficients (y(details), threshold, "soft");
denoised = CircRecompose (y, L, h);

f = figure ();
subplot (3, 1, 1); plot (t, clean); title ("signal"); axis tight;
subplot (3, 1, 2); plot (t, noisy); title ("with noise"); axis tight;
subplot (3, 1, 3); plot (t, denoised);
title (sprintf ("denoised (rms error %.3f, noise %.3f)", sqrt (mean ((denoised - clean).^2)), 0.5));
axis tight;
print (f, fullfile (demo_output, "denoise.png"), "-dpng", "-S900,700");
close (f);

% ---- packet tables of a chirp ------------------------------------------------------------
chirp = sin (2 * pi * (20 * t + 200 * t.^2));
D = 6;
packets = SubbandTree (chirp, D, h);
cosines = LocalCosineTree (chirp, D, 0);
for k = 1:2
  if (k == 1)
    table = packets; name = "wavelet_packets.png"; label = "wavelet packet table of a chirp";
  else
    table = cosines; name = "cosine_packets.png"; label = "cosine packet table of a chirp";
  end
  f = figure ();
  imagesc (0:D, (0:n-1) / n, abs (table));
  colormap (flipud (gray ()));
  xlabel ("depth"); ylabel ("position in the table"); title (label);
  print (f, fullfile (demo_output, name), "-dpng", "-S900,700");
  close (f);
end
% ---- the best basis of the chirp's cosine packet table --------------------------------------
% Each chosen block drawn as a box over the table it was chosen from.
basis = PacketBestBasis (cosines, "entropy");
f = figure ();
imagesc (0:D, (0:n-1) / n, abs (cosines));
colormap (flipud (gray ()));
hold on;
for k = 1:rows (basis)
  d = basis(k, 1);
  first = basis(k, 2) / 2^d;
  last = (basis(k, 2) + 1) / 2^d;
  plot ([d-0.5 d+0.5 d+0.5 d-0.5 d-0.5], [first first last last first] - 0.5/n, "r-", "linewidth", 2);
end
hold off;
xlabel ("depth"); ylabel ("position in the table");
title (sprintf ("best basis (entropy) of the cosine packet table: %d blocks", rows (basis)));
print (f, fullfile (demo_output, "best_basis.png"), "-dpng", "-S900,700");
close (f);
printf ("wrote denoise.png, wavelet_packets.png, cosine_packets.png and best_basis.png to %s\n", demo_output);
