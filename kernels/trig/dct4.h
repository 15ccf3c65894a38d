// The orthonormal DCT-IV of a power-of-two length, taken from one real FFT of eight times
// that length, and the radix-2 FFT pair underneath it.
//
// Results of every function here are fixed to the bit (stored results depend on them): the
// order of the floating-point operations, the angle constants and the twiddle recurrences
// are part of the contract, not an implementation detail.
#pragma once

namespace trig {

// In-place complex DFT of nn values stored as 2nn interleaved doubles (re, im, re, ...),
// kernel exp(isign * 2 pi i j k / nn), no normalisation. nn is a power of two (0 and 1
// leave a unchanged), isign is +1 or -1.
void four1(double* a, unsigned nn, int isign);

// With isign = 1: replaces n reals (n a power of two, n >= 4) by their packed half
// spectrum F_k = sum_j a_j exp(+2 pi i j k / n): a[0] = F_0, a[1] = F_(n/2) (both real),
// then a[2k] = Re F_k, a[2k+1] = Im F_k for 1 <= k < n/2.
// Only isign = 1 is supported; any other value is treated as 1.
void realft(double* a, unsigned n, int isign);

// y[k] = sqrt(2/n) sum_j x[j] cos(pi (2j+1)(2k+1) / (4n)), k < n, for n a power of two
// in 1 .. 2^27. w is a work area of 8n doubles whose previous contents do not matter.
// x is read completely before y is written, so y may be x.
void CosineTransform4(const double* x, double* y, double* w, int n);

}  // namespace trig
