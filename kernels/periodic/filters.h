// Two-channel periodic filtering and the small array operations every family shares.
//
// All signals are one period of a periodic sequence: a filter window that runs past
// either end wraps around, each index reduced mod n (filters may be longer than n).
// Every sum starts from 0.0 and adds its terms in increasing tap order; results are
// bit-for-bit those of the one-loop formulas with "% n" on every tap, on every vector path
// (each lane computes one output). The filters take no scratch beyond a few kilobytes of
// stack; their outputs must not overlap their inputs.
#pragma once

namespace periodic {

// g[k] = (-1)^k h[k]: the high-pass partner of a low-pass filter, no time reversal.
void mirrorfilt(const double* h, double* g, int m);

// y[i] = sum_k h[k] x[(2i + k) mod n], i < n/2.
void downlo(const double* x, int n, const double* h, int m, double* y);
// y[i] = sum_k g[k] x[(2i + 1 - k) mod n], i < n/2.
void downhi(const double* x, int n, const double* g, int m, double* y);
// Transpose of downlo: n coefficients spread over 2n outputs (overwritten, not added).
void uplo(const double* c, int n, const double* h, int m, double* y);
// Transpose of downhi: n coefficients spread over 2n outputs (overwritten, not added).
void uphi(const double* d, int n, const double* g, int m, double* y);

// The array operations work element by element in increasing index, so overlapping
// arguments give what that loop gives (a copy to one place further on repeats src[0]).
void copydouble(const double* src, double* dst, int n);
void copydouble(const double* src, int offset, double* dst, int n);  // dst[i] = src[offset + i]
// dst[i] = a[i] + b[i]; dst may be a or b.
void adddouble(const double* a, const double* b, int n, double* dst);
void copyadd(const double* src, double* dst, int n);  // dst[i] += src[i]

}  // namespace periodic
