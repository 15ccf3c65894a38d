% cascade_demo: denoising by wavelet thresholding, and packet tables of a chirp.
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

% Eight-tap Daubechies low-pass filter.
h = [0.2303778133088964 0.7148465705529154 0.6308807679298587 -0.0279837694168599 ...
     -0.1870348117190931 0.0308413818355607 0.0328830116668852 -0.0105974017850690];

% ---- denoising -------------------------------------------------------------------------
n = 1024;
t = (0:n-1) / n;
clean = 4 * sin (4 * pi * t) - sign (t - 0.3) - sign (0.72 - t);
randn ("state", 1);
noisy = clean + 0.5 * randn (1, n);

L = 4;
y = CircDecompose (noisy, L, h);
finest = y(n/2+1:n);
sigma = median (abs (finest)) / 0.6745;           % noise level from the finest details
threshold = sigma * sqrt (2 * log (n));
details = y(2^L+1:n);
y(2^L+1:n) = sign (details) .* max (abs (details) - threshold, 0);   % soft thresholding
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
printf ("wrote denoise.png, wavelet_packets.png and cosine_packets.png to %s\n", demo_output);
