// Multilevel biorthogonal wavelet transform pair with centred symmetric filters.
//
// Coefficients keep the periodic layout: positions [0, 2^L) hold the coarse values of
// level L, positions [2^j, 2^(j+1)) the details of level j, coarse to fine. The level is
// brought into 0 .. J; at J or above the transform is a copy.
//
// The caller's pair is (h~, h): analysis uses h~ and g~ = mirrorsymmfilt(h), synthesis h
// and g = mirrorsymmfilt(h~), so each high-pass filter has the length of the opposite
// low-pass filter. The high-pass filter comes first in both argument lists; the lengths
// follow as (length of h~, length of h).
#pragma once

namespace symmetric {

// Large calls run on several threads (kernels/parallel/pool.h) with the one-thread results:
// a long signal has its largest levels made in one pass, each thread a range of outputs of
// every one of them (using the scratch for what each range keeps, and for the synthesis the
// output itself until its last level is made); a matrix of short columns shares
// its columns among threads, each with its own line of scratch. scratch_lines(n, ncols) is
// how many lines a call can use now (1 unless the columns are short and many, and then at
// most the thread count); the scratch passed may hold any number of lines from 1 up, and the
// call uses no more lines than it has.
int scratch_lines(int n, int ncols);

// ncols signals of n = 2^J values (one per column) down to level L.
// gt: m taps, ht: mt taps; scratch: `lines` lines of n doubles.
void dpwt(const double* x, int n, int ncols, int L, int J, const double* gt, const double* ht, int mt, int m,
          double* coefficients, double* scratch, int lines = 1);

// Inverse of dpwt. g: mt taps, h: m taps; low: `lines` lines of n/2 doubles of scratch (the
// levels alternate between it and x, so it holds at most the level before the last); high is
// not used (the two halves of every level are summed as they are made) and may be null.
void idpwt(const double* coefficients, int n, int ncols, int L, int J, const double* g, const double* h, int mt,
           int m, double* x, double* low, double* high, int lines = 1);

}  // namespace symmetric
