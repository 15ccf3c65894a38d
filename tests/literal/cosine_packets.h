// Slow versions of the cosine packet kernels, written straight from their defining loops:
// whole-block copies before mixing, every zone index spelled out, every level and block in
// the defining order. The fast kernels must match them bit for bit.
#pragma once

namespace cosine_packets_literal {

void makebell(int m, double* P, double* M);
void fold(const double* cur, const double* prev, const double* next, const double* P,
          const double* M, int m, int len, double* out);
void edgefold(int which, const double* x, double* e, int len, int m, const double* P,
              const double* M);
void unfold(const double* y, double* out, double* left, double* right, int len, int m,
            const double* P, const double* M);
void edgeunfold(int which, double* y, int len, int m, const double* P);
void edgeadd(int which, const double* src, double* dst, int len, int m);
void fillzeros(double* x, int n);

void LocalCosineTree(const double* x, double* T, double* w, double* M, double* P, double* e,
                     double* u, int D, int n);
void cpsynthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y,
                 double* left, double* right, double* acc, double* w);

}  // namespace cosine_packets_literal
