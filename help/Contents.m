% cascade: fast wavelet, packet and trigonometric transforms
% Version 1.0.0
%
% Periodic wavelet transforms: one and two dimensions, single steps
%   CircDecompose        - Periodic orthogonal wavelet transform
%   CircRecompose        - Inverse periodic orthogonal wavelet transform
%   CircDecompose2D      - Two-dimensional periodic orthogonal wavelet transform
%   CircRecompose2D      - Inverse two-dimensional periodic orthogonal wavelet transform
%   LowpassDecimate      - One periodic low-pass analysis step with decimation
%   HighpassDecimate     - One periodic high-pass analysis step with decimation
%   LowpassExpand        - One periodic low-pass synthesis step with upsampling
%   HighpassExpand       - One periodic high-pass synthesis step with upsampling
%
% Stationary (translation-invariant) wavelet transform
%   StationaryDecompose  - Translation-invariant (stationary) wavelet transform
%   StationaryRecompose  - Inverse of the translation-invariant wavelet transform
%
% Symmetric biorthogonal wavelet transforms
%   SymmetricDecompose   - Periodic biorthogonal wavelet transform with symmetric filters
%   SymmetricRecompose   - Inverse periodic biorthogonal wavelet transform with symmetric filters
%
% Wavelet packets
%   SubbandTree          - Wavelet packet table in sequency order
%   SubbandRebuild       - Signal from a wavelet packet table
%
% Trigonometric transforms
%   CosineTransform2     - Orthonormal discrete cosine transform (DCT-II)
%   CosineTransform3     - Orthonormal inverse discrete cosine transform (DCT-III)
%   SineTransform2       - Orthonormal discrete sine transform (DST-II)
%   SineTransform3       - Orthonormal inverse discrete sine transform (DST-III)
%   CosineTransform4     - Orthonormal discrete cosine transform of type IV (DCT-IV)
%
% Cosine packets
%   LocalCosineTree      - Cosine packet (local cosine) table
%   LocalCosineRebuild   - Signal from a cosine packet table
%
% Average-interpolating pyramid
%   BlockMeanDecompose   - Average-interpolating pyramid transform
%   BlockMeanRecompose   - Inverse of the average-interpolating pyramid transform
%
% Median-interpolating pyramid and triadic refinement
%   BlockMedianDecompose - Median-interpolating pyramid transform
%   BlockMedianRecompose - Inverse of the median-interpolating pyramid transform
%   NonlinearSubdivide   - Triadic refinement by median interpolation
%   LinearSubdivide      - Triadic refinement by quadratic interpolation of point values
%
% Companion functions: filters by name, levels, thresholding, best basis
%   WaveletFilter        - Orthonormal wavelet filter by name
%   BiorthogonalFilters  - Biorthogonal pair of symmetric filters by name
%   LevelRange           - Positions of one level in a periodic wavelet transform
%   LevelRange2D         - Rows and columns of one quadrant of a two-dimensional transform
%   NoiseLevel           - Noise level from the finest wavelet details
%   ThresholdCoefficients - Soft or hard thresholding of coefficients
%   PacketBestBasis      - Best basis of a wavelet or cosine packet table
%   PacketBasisTable     - Packet table holding one basis
