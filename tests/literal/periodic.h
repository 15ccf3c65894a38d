// Slow literal versions of the periodic kernels: every index reduced mod n on every tap,
// loops exactly as the formulas read. The fast kernels must match them bit for bit.
#pragma once

namespace literal {

void downlo(const double* x, int n, const double* h, int m, double* y);
void downhi(const double* x, int n, const double* g, int m, double* y);
void uplo(const double* c, int n, const double* h, int m, double* y);
void uphi(const double* d, int n, const double* g, int m, double* y);

// The multilevel transforms as their steps read, on the literal primitives: k columns of
// n = 2^J values (1-D), an n x n image (2-D), with the kernels' arguments.
void dpwt(const double* x, int n, int k, int L, int J, const double* g, const double* h, int m, double* coefficients);
void idpwt(const double* coefficients, int n, int k, int L, int J, const double* g, const double* h, int m, double* x);
void dpwt2(const double* image, int n, int L, int J, const double* g, const double* h, int m, double* coefficients);
void idpwt2(const double* coefficients, int n, int L, int J, const double* g, const double* h, int m, double* image);

}  // namespace literal
