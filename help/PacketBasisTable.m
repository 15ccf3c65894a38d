%PACKETBASISTABLE  Packet table holding one basis.
%   B = PacketBasisTable(T, BASIS) copies from the packet table T the blocks of a basis
%   and leaves zeros everywhere else, so that SubbandRebuild (for a table of SubbandTree)
%   or LocalCosineRebuild (for one of LocalCosineTree) turns B back into the signal.
%
%   T      a packet table, n = 2^J rows and D+1 columns (0 <= D <= J); at depth d, block b
%          (counted from 0) stands in column d+1, rows b*n/2^d+1 .. (b+1)*n/2^d.
%   BASIS  K x 2, one block a row: [depth, index], as PacketBestBasis gives it. The depths
%          must be whole numbers from 0 to D and the indices whole numbers from 0 to
%          2^depth - 1, and the blocks must follow one another top to bottom, each
%          starting on the row after the one before it ends, from row 1 to row n: every
%          row covered once.
%
%   Inputs are real double matrices (of a complex input the real part is used); single,
%   integer, logical, char and sparse inputs are refused.
%
%   B has the shape of T.
%
%   Errors, in the order of the checks: "PacketBasisTable requires two input arguments.",
%   "PacketBasisTable requires one output argument." (also when the result is not
%   assigned), "PacketBasisTable requires dyadic length" (the number of rows not a power
%   of two, or none), "PacketBasisTable requires D <= log_2(n)", "PacketBasisTable
%   requires D >= 0" (a table with no columns), "PacketBasisTable requires full double
%   arrays" (T or BASIS of another class, or sparse), "PacketBasisTable requires a basis
%   of two columns, depth and index", "PacketBasisTable requires depths 0 to D and indices
%   0 to 2^depth - 1", "PacketBasisTable requires blocks that cover the rows once, top to
%   bottom" (a gap, an overlap, blocks out of order, or rows left over), "PacketBasisTable
%   requires arrays of fewer than 2^31 elements".
%
%   Example:
%     T = SubbandTree([1 2 3 4], 2, [1 1]/sqrt(2));
%     B = PacketBasisTable(T, [1 0; 2 2; 2 3]);
%     x = SubbandRebuild(B, [1 1]/sqrt(2))   % 1 2 3 4
%
%   See also PacketBestBasis, SubbandRebuild, LocalCosineRebuild.

%!test
%! T = reshape (1:12, 4, 3);
%! assert (PacketBasisTable (T, [1 0; 2 2; 2 3]), [0 5 0; 0 6 0; 0 0 11; 0 0 12]);
%! assert (PacketBasisTable (T, [0 0]), [T(:, 1) zeros(4, 2)]);
%! assert (PacketBasisTable (T, [2 0; 2 1; 2 2; 2 3]), [zeros(4, 2) T(:, 3)]);
%!test   # a basis from three depths rebuilds the signal from both kinds of table
%! h = WaveletFilter ("coiflet", 6);
%! rand ("seed", 18); x = rand (1, 16);
%! basis = [1 0; 3 4; 3 5; 2 3];
%! assert (SubbandRebuild (PacketBasisTable (SubbandTree (x, 3, h), basis), h), x, 1e-13);
%! assert (LocalCosineRebuild (PacketBasisTable (LocalCosineTree (x, 3, 0), basis)), x, 1e-13);
%!error <PacketBasisTable requires two input arguments\.> B = PacketBasisTable (ones (4, 2))
%!error <PacketBasisTable requires one output argument\.> PacketBasisTable (ones (4, 2), [0 0])
%!error <PacketBasisTable requires dyadic length> B = PacketBasisTable (ones (3, 2), [0 0])
%!error <PacketBasisTable requires D <= log_2\(n\)> B = PacketBasisTable (ones (2, 3), [0 0])
%!error <PacketBasisTable requires D .= 0> B = PacketBasisTable (ones (2, 0), [0 0])
%!error <PacketBasisTable requires full double arrays> B = PacketBasisTable (ones (2, 2), int8 ([0 0]))
%!error <PacketBasisTable requires a basis of two columns, depth and index> B = PacketBasisTable (ones (2, 2), [0 0 0])
%!error <PacketBasisTable requires depths 0 to D and indices 0 to 2\^depth - 1> B = PacketBasisTable (ones (4, 2), [2 0])
%!error <PacketBasisTable requires depths 0 to D and indices 0 to 2\^depth - 1> B = PacketBasisTable (ones (4, 2), [1 0; 1 2])
%!error <PacketBasisTable requires depths 0 to D and indices 0 to 2\^depth - 1> B = PacketBasisTable (ones (4, 2), [0.5 0])
%!error <PacketBasisTable requires blocks that cover the rows once, top to bottom> B = PacketBasisTable (ones (4, 2), [1 1; 1 0])
%!error <PacketBasisTable requires blocks that cover the rows once, top to bottom> B = PacketBasisTable (ones (4, 2), [1 0])
%!error <PacketBasisTable requires blocks that cover the rows once, top to bottom> B = PacketBasisTable (ones (4, 2), [0 0; 1 1])
%!demo
%! # How much of a chirp's cosine packet table its best basis keeps.
%! t = (0:511) / 512; x = sin (2*pi*(10*t + 100*t.^2));
%! C = LocalCosineTree (x, 5, 0);
%! B = PacketBasisTable (C, PacketBestBasis (C, "entropy"));
%! printf ("%d of %d table entries kept, rebuild error %.1e\n", nnz (B), numel (C), ...
%!         max (abs (LocalCosineRebuild (B) - x)));
