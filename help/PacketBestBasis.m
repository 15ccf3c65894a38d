%PACKETBESTBASIS  Best basis of a wavelet or cosine packet table.
%   [BASIS, VALUE] = PacketBestBasis(T, COST) and PacketBestBasis(T, COST, P) choose,
%   from a packet table T of SubbandTree or LocalCosineTree, the basis of least total cost
%   by the bottom-up search of the binary tree of its blocks.
%
%   T has n = 2^J rows and D+1 columns. At depth d its column d+1 holds 2^d blocks of
%   n/2^d values: block b (counted from 0) on rows b*n/2^d+1 .. (b+1)*n/2^d, whose two
%   children are blocks 2b and 2b+1 of depth d+1 on the same rows. Every block of depth D
%   is its own best; then, from depth D-1 up to 0, a block is kept when its own cost is no
%   more than the sum of its two children's best costs, and replaced by its children's
%   best otherwise. So ties keep the parent: a zero table gives the single block of depth
%   0. A comparison with NaN keeps the parent too.
%
%   COST  the additive cost of a block, a sum over its values c in row order from 0
%         (letter case of the name ignored):
%           'entropy'    -sum q log q over q = c^2/E > 0, E the sum of squares of column 1
%                        (the signal's energy; every cost 0 when E is 0)
%           'l1'         sum |c|
%           'lp'         sum |c|^P, 0 < P < Inf
%           'threshold'  the number of values with |c| > P, any number P but NaN
%         'lp' and 'threshold' need P, 'entropy' and 'l1' take none. The logarithm and the
%         power are the plug-in's own, so every build gives the same bits: |c|^P is |c| for
%         P = 1, c*c for P = 2 and exp(P log|c|) otherwise.
%
%   Inputs: T and P are real double matrices (of a complex input the real part is used);
%   single, integer, logical, char and sparse inputs are refused; COST is a string.
%
%   BASIS is K x 2, one chosen block a row: [depth, index], the index counted from 0,
%   top to bottom (in the order of the rows they cover), as PacketBasisTable takes it.
%   VALUE is the total cost of the basis, the best cost of the block of depth 0.
%   Working memory: a scratch of 2^(D+2) doubles.
%
%   Errors, in the order of the checks: "PacketBestBasis requires two or three input
%   arguments.", "PacketBestBasis requires one or two output arguments." (also when no
%   result is assigned), "PacketBestBasis requires dyadic length" (the number of rows not
%   a power of two, or none), "PacketBestBasis requires D <= log_2(n)" (more than
%   log2(n) + 1 columns), "PacketBestBasis requires D >= 0" (no columns),
%   "PacketBestBasis requires full double arrays" (a T or P of another class, or sparse),
%   "PacketBestBasis requires a string for the cost", "PacketBestBasis requires cost
%   'entropy', 'l1', 'lp' or 'threshold'", "PacketBestBasis requires a parameter for 'lp'
%   and 'threshold'", "PacketBestBasis requires no parameter for 'entropy' and 'l1'",
%   "PacketBestBasis requires a nonempty parameter" (P = []), "PacketBestBasis requires a
%   numeric parameter" (P is NaN), "PacketBestBasis requires 0 < p < Inf for 'lp'",
%   "PacketBestBasis requires arrays of fewer than 2^31 elements" (a scratch too large).
%
%   Example:
%     T = SubbandTree([1 1 1 1 0 0 0 0], 3, [1 1]/sqrt(2));
%     [basis, value] = PacketBestBasis(T, 'l1')   % basis [2 0; 2 1; 1 1], value 2
%
%   See also PacketBasisTable, SubbandTree, LocalCosineTree, SubbandRebuild.

%!shared h
%! h = WaveletFilter ("daubechies", 8);
%!test
%! T = SubbandTree ([1 1 1 1 0 0 0 0], 3, [1 1] / sqrt (2));
%! [basis, value] = PacketBestBasis (T, "l1");
%! assert (basis, [2 0; 2 1; 1 1]);
%! assert (value, 2, 1e-14);
%! assert (PacketBestBasis (T, "L1"), basis);
%! assert (PacketBestBasis (zeros (8, 4), "entropy"), [0 0]);
%!test   # a signal that is one packet of the table picks that block
%! B = zeros (64, 5); B(17 + 3, 3) = 1;    # depth 2, block 1
%! x = SubbandRebuild (B, h);
%! for cost = {"entropy", "l1"}
%!   [basis, value] = PacketBestBasis (SubbandTree (x, 4, h), cost{1});
%!   assert (ismember ([2 1], basis, "rows"));
%!   assert (value, strcmp (cost{1}, "l1"), 1e-12);
%! end
%!test   # the best basis rebuilds the signal, from either kind of table
%! t = (0:255) / 256; x = sin (2*pi*(10*t + 60*t.^2));
%! T = SubbandTree (x, 6, h);
%! basis = PacketBestBasis (T, "lp", 1.5);
%! assert (SubbandRebuild (PacketBasisTable (T, basis), h), x, 1e-12);
%! C = LocalCosineTree (x, 6, 0);
%! [basis, value] = PacketBestBasis (C, "entropy");
%! assert (LocalCosineRebuild (PacketBasisTable (C, basis)), x, 1e-12);
%! [~, root] = PacketBestBasis (C(:, 1), "entropy");
%! assert (value < root);
%!test   # white noise under the threshold cost stays at or near the root
%! at_root = 0;
%! for s = 1:10
%!   randn ("state", s); x = randn (1, 1024);
%!   basis = PacketBestBasis (SubbandTree (x, 6, h), "threshold", sqrt (2 * log (1024)));
%!   assert (max (basis(:, 1)) <= 3);
%!   at_root += rows (basis) == 1;
%! end
%! assert (at_root >= 7);
%!error <PacketBestBasis requires two or three input arguments\.> b = PacketBestBasis (ones (4, 2))
%!error <PacketBestBasis requires one or two output arguments\.> PacketBestBasis (ones (4, 2), "l1")
%!error <PacketBestBasis requires dyadic length> b = PacketBestBasis (ones (6, 2), "l1")
%!error <PacketBestBasis requires D <= log_2\(n\)> b = PacketBestBasis (ones (4, 4), "l1")
%!error <PacketBestBasis requires D .= 0> b = PacketBestBasis (ones (4, 0), "l1")
%!error <PacketBestBasis requires full double arrays> b = PacketBestBasis (single (ones (4, 2)), "l1")
%!error <PacketBestBasis requires a string for the cost> b = PacketBestBasis (ones (4, 2), 1)
%!error <PacketBestBasis requires cost 'entropy', 'l1', 'lp' or 'threshold'> b = PacketBestBasis (ones (4, 2), "l2")
%!error <PacketBestBasis requires a parameter for 'lp' and 'threshold'> b = PacketBestBasis (ones (4, 2), "lp")
%!error <PacketBestBasis requires no parameter for 'entropy' and 'l1'> b = PacketBestBasis (ones (4, 2), "l1", 1)
%!error <PacketBestBasis requires a nonempty parameter> b = PacketBestBasis (ones (4, 2), "threshold", [])
%!error <PacketBestBasis requires a numeric parameter> b = PacketBestBasis (ones (4, 2), "threshold", NaN)
%!error <PacketBestBasis requires 0 < p < Inf for 'lp'> b = PacketBestBasis (ones (4, 2), "lp", 0)
%!demo
%! # The best bases of a chirp's two packet tables, and the depths of the cosine packets'.
%! t = (0:1023) / 1024; x = sin (2*pi*(20*t + 200*t.^2));
%! basis = PacketBestBasis (LocalCosineTree (x, 6, 0), "entropy");
%! printf ("cosine packets: %d blocks, depths %s\n", rows (basis), mat2str (basis(:, 1)'));
%! basis = PacketBestBasis (SubbandTree (x, 6, WaveletFilter ("symmlet", 8)), "entropy");
%! printf ("wavelet packets: %d blocks\n", rows (basis));
