// Slow literal versions of the periodic kernels: every index reduced mod n on every tap,
// loops exactly as the formulas read. The fast kernels must match them bit for bit.
#pragma once

namespace literal {

void downlo(const double* x, int n, const double* h, int m, double* y);
void downhi(const double* x, int n, const double* g, int m, double* y);
void uplo(const double* c, int n, const double* h, int m, double* y);
void uphi(const double* d, int n, const double* g, int m, double* y);

}  // namespace literal
