// Slow literal versions of the trigonometric kernels, written straight from their defining
// steps (1-based positions where the steps count from 1, no shortcuts), to hold the fast
// kernels to the bit.
#pragma once

namespace literal {

void hartley(double* x, int m, double* t);
void dct(double* x, double* y, int m, double* q);
void idct(double* x, double* y, int m, double* q);
void dst(double* x, double* y, int m, double* q);
void idst(double* x, double* y, int m, double* q);

void four1(double* a, unsigned nn, int isign);
void realft(double* a, unsigned n, int isign);
void CosineTransform4(const double* x, double* y, double* w, int n);

}  // namespace literal
