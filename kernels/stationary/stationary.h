// The translation-invariant (stationary) wavelet transform and its inverse.
//
// Shift table: n rows, D + 1 columns, column-major. Column d >= 1 holds the details of
// depth d as 2^d blocks of n / 2^d values; column 0 holds the 2^D smooth blocks of depth D.
// The two children of block j are blocks 2j (parent filtered as it stands) and 2j + 1
// (parent circularly shifted right by one sample first), so block k of a column carries
// the coefficients of the signal shifted right by the bit-reversed digits of k.
// The high-pass filter g comes before the low-pass filter h in every argument list.
// Tables of 2^21 values or more are made on several threads (kernels/parallel/pool.h), with
// the bits of one thread for any count.
#pragma once

namespace stationary {

// dst[0] = src[n-1], dst[i] = src[i-1]; n >= 1, no overlap.
void rshift(const double* src, double* dst, int n);
// dst[i] = src[i+1], dst[n-1] = src[0]; undoes rshift. n >= 1, no overlap.
void lshift(const double* src, double* dst, int n);
// a[i] *= 0.5 in place.
void half(double* a, int n);

// Shift table of x (n = 2^J values) to depth 0 <= D <= J; table: n * (D + 1) doubles,
// scratch: 2n doubles (every other level's smooth blocks, and wrapped copies of the windows
// at block edges).
void tiwt(const double* x, int n, int D, const double* g, const double* h, int m, double* table,
          double* scratch);

// Rebuilds x (n values) from a shift table of depth 0 <= D <= J, averaging at every level
// the unshifted reconstruction with the shifted-back one. The table is only read;
// scratch: 2n doubles.
void tiwtsynthesis(double* x, int n, int D, const double* g, const double* h, int m,
                   const double* table, double* scratch);

}  // namespace stationary
