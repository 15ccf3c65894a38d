// Slow versions of the symmetric-filter kernels, written straight from their formulas:
// every index reduced mod the length on every tap, the synthesis sums taken over all taps
// with a parity test, the transforms copying whole arrays. The fast kernels must match
// them bit for bit.
#pragma once

namespace literal_symmetric {

void mirrorsymmfilt(const double* h, double* g, int m);
void downlopbs(const double* x, int n, const double* h, int m, double* y);
void downhipbs(const double* x, int n, const double* g, int m, double* y);
// c = floor((m - 1)/2) for every m >= 1, even lengths included.
void uplopbs(const double* z, int p, const double* h, int m, double* y);
void uphipbs(const double* z, int p, const double* g, int m, double* y);

void dpwt(const double* x, int n, int ncols, int L, int J, const double* gt, const double* ht, int mt, int m,
          double* coefficients, double* scratch);
void idpwt(const double* coefficients, int n, int ncols, int L, int J, const double* g, const double* h, int mt,
           int m, double* x, double* low, double* high);

}  // namespace literal_symmetric
