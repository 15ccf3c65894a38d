// Orthonormal DCT-II / DCT-III and DST-II / DST-III of n = 2^m values on the Hartley
// engine, in place in x with a work buffer y of n doubles.
//
//   dct : X[k] = sqrt(2/n) c_k sum_j x[j] cos(pi (2j+1) k / (2n)),        c_0 = 1/sqrt(2)
//   idct: the inverse of dct (DCT-III)
//   dst : X[k] = sqrt(2/n) d_k sum_j x[j] sin(pi (2j+1) (k+1) / (2n)),    d_(n-1) = 1/sqrt(2)
//   idst: the inverse of dst (DST-III)
//
// Table area q (caller-owned, kept between calls for speed): the Hartley engine's key and
// twiddles at the front (see hartley.h), then two rotation tables of n/2 entries at q[n/2]
// and q[n]. The kernels never write q[0]; they rebuild the rotations unless trunc(q[0])
// equals n, and the engine sets q[0] = n once it has built its own tables (n >= 8), so a
// table area reused for one length n >= 8 skips every table build after the first call.
// For n = 2 and 4 the key stays as it was and the rotations are rebuilt on every call.
// Results are fixed to the bit, including the deliberately inexact angle constants.
#pragma once

namespace trig {

// Doubles of table area the four kernels need: 3n/2, and 1 for n = 1.
inline long dct_table_size(int m) { return m >= 1 ? (1L << m) + (1L << (m - 1)) : 1; }

// 0 <= m <= 30; y holds n doubles, q holds dct_table_size(m).
void dct(double* x, double* y, int m, double* q);
void idct(double* x, double* y, int m, double* q);
void dst(double* x, double* y, int m, double* q);
void idst(double* x, double* y, int m, double* q);

}  // namespace trig
