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

#include <memory>

namespace trig {

// Doubles of table area the four kernels need: 3n/2, and 1 for n = 1.
inline long dct_table_size(int m) { return m >= 1 ? (1L << m) + (1L << (m - 1)) : 1; }

// 0 <= m <= 30; y holds n doubles, q holds dct_table_size(m).
void dct(double* x, double* y, int m, double* q);
void idct(double* x, double* y, int m, double* q);
void dst(double* x, double* y, int m, double* q);
void idst(double* x, double* y, int m, double* q);

// A table area as the kernels above leave it once built for n = 2^m (key, Hartley
// twiddles and rotations; for n <= 4 the rotations alone, the key left at 0): a pure
// function of m. A view on storage owned elsewhere.
struct DctTables {
    int m = 0;
    const double* area = nullptr;
};

// Builds the table area for n = 2^m into storage of dct_table_size(m) doubles.
DctTables build_dct_tables(int m, double* storage);

// The table area for n = 2^m kept from an earlier call of any thread, or built and kept now
// (see kept_tables.h); null when it cannot be kept (too large for the cache, or no memory).
std::shared_ptr<const DctTables> kept_dct_tables(int m);

// The four transforms with a built table area, which they only read; y holds n doubles.
void dct(double* x, double* y, int m, const DctTables& tables);
void idct(double* x, double* y, int m, const DctTables& tables);
void dst(double* x, double* y, int m, const DctTables& tables);
void idst(double* x, double* y, int m, const DctTables& tables);

// The same from `in` into `out`, which may be `in` (the same bits as copying `in` to `out`
// and transforming there).
void dct(const double* in, double* out, double* y, int m, const DctTables& tables);
void idct(const double* in, double* out, double* y, int m, const DctTables& tables);
void dst(const double* in, double* out, double* y, int m, const DctTables& tables);
void idst(const double* in, double* out, double* y, int m, const DctTables& tables);

}  // namespace trig
