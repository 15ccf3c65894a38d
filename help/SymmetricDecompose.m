%SYMMETRICDECOMPOSE  Periodic biorthogonal wavelet transform with symmetric filters.
%   WC = SymmetricDecompose(X, L, HT, H) transforms the signal X, of dyadic length n = 2^J,
%   down to the coarsest level L with a biorthogonal pair of linear-phase filters of odd
%   length and periodic wrap-around. Each filter is centred on the sample it produces: the
%   low-pass filter HT on the even samples, the high-pass filter on the odd ones.
%
%   X   a row or column vector of n values; for a matrix with more than one row, every
%       column is a separate signal of n = (number of rows) values.
%   L   the coarsest level, rounded half up: floor(L + 0.5). A level below 0 acts as 0;
%       a level at or above J returns X unchanged.
%   HT  the analysis low-pass filter, any shape, its values in storage order.
%   H   the synthesis low-pass filter, any shape; the analysis high-pass filter is its
%       partner g(k) = (-1)^(k-c) h(k), k counted from 0, c = floor((m-1)/2) the centre
%       tap of its m values: the signs alternate away from the centre. HT and H may
%       differ in length (9 and 7 for the 9/7 pair); neither is checked or normalised.
%       Even lengths are accepted but lie outside the design and do not reconstruct.
%
%   WC has the shape of X. Each column holds, coarse to fine, the 2^L coarse coefficients
%   and then the details of levels L, L+1, ..., J-1 at positions 2^j+1 .. 2^(j+1).
%
%   Errors: "SymmetricDecompose requires four input arguments.", "SymmetricDecompose
%   requires one output argument.", "SymmetricDecompose requires dyadic length" (n not a
%   power of two).
%
%   Example:
%     ht = sqrt(2)*[-1 2 6 2 -1]/8; h = sqrt(2)*[1 2 1]/4;
%     wc = SymmetricDecompose(0:7, 2, ht, h)   % sqrt(2)*[1 2 4 7 0 0 0 2], to rounding
%
%   See also SymmetricRecompose, CircDecompose.
