// The orthonormal DCT-IV of a power-of-two length, taken from one real FFT of eight times
// that length, and the radix-2 FFT pair underneath it.
//
// Results of every function here are fixed to the bit (stored results depend on them): the
// order of the floating-point operations, the angle constants and the twiddle recurrences
// are part of the contract, not an implementation detail.
#pragma once

#include <memory>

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

// The twiddles of a DCT-IV of length n, a pure function of n. The FFT's passes take their
// twiddles from two-term recurrences, one per pass, each a serial chain of roundings: the
// passes up to the second-to-last are kept whole (pass H, 4 <= H <= n, holds the H/2 odd
// twiddles of the recurrence for sub-transforms of 2H values: real parts at passes + H - 4,
// imaginary parts H/2 further on), while the last pass and the real-input unpacking, n
// twiddles each, keep the state of their recurrence at every eighth twiddle and continue it
// from there, eight chains side by side, when they run. A view on storage owned elsewhere.
struct Dct4Tables {
    int n = 0;
    const double* passes = nullptr;
    // Recurrence states before twiddles 0, 8, 16, ...: real parts, then imaginary parts.
    const double* last = nullptr;
    const double* unpack = nullptr;
    double last_step[2] = {0.0, 0.0};    // wpr, wpi of the last pass's recurrence
    double unpack_step[2] = {0.0, 0.0};  // and of the unpacking's
};

// Doubles of storage the tables of length n take: 0 below 16 (those lengths need none),
// else 2n + n/2.
long dct4_table_size(int n);

// Builds the tables of length n into storage of dct4_table_size(n) doubles.
Dct4Tables build_dct4_tables(int n, double* storage);

// The tables of length n kept from an earlier call of any thread, or built and kept now
// (see kept_tables.h); null when they cannot be kept (too large for the cache, or no memory).
std::shared_ptr<const Dct4Tables> kept_dct4_tables(int n);

// The tables of the DCT-IVs of every block length n >> d, d = 0 .. D, of a cosine packet
// table (lengths below 16 need none): kept ones where they can be kept, the others built
// into storage of the caller's.
struct Dct4Levels {
    int n = 0;
    int D = -1;
    Dct4Tables level[31];
    std::shared_ptr<const Dct4Tables> kept[31];
};

// Takes the kept tables of every level of a table of depth D (-1 <= D <= 30) for a signal of
// n values and returns the doubles of storage the others need.
long keep_dct4_levels(int n, int D, Dct4Levels* levels);

// Builds the levels that are not kept into storage of that many doubles.
void build_dct4_levels(Dct4Levels* levels, double* storage);

// From this length on one DCT-IV shares its work out over the pool (parallel::threads()); the
// same bits for any number of threads.
constexpr int kDct4ThreadsFrom = 1 << 15;

// y[k] = sqrt(2/n) sum_j x[j] cos(pi (2j+1)(2k+1) / (4n)), k < n, for n a power of two
// in 1 .. 2^27, with the tables of length n. w is a work area of 4n doubles whose previous
// contents do not matter. x is read completely before y is written, so y may be x.
void CosineTransform4(const double* x, double* y, double* w, int n, const Dct4Tables& tables);

// The same with tables kept between calls, or, when they cannot be kept, built into w:
// w holds 8n doubles.
void CosineTransform4(const double* x, double* y, double* w, int n);

}  // namespace trig
