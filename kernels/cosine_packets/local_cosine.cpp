#include "kernels/cosine_packets/local_cosine.h"

#include <cstddef>

#include "kernels/cosine_packets/folding.h"
#include "kernels/periodic/filters.h"
#include "kernels/trig/dct4.h"

namespace cosine_packets {

namespace {

// Folds block b of the nb blocks of length len and stores its DCT-IV in coefficients. The
// outer blocks take e as their missing neighbour; a lone block takes it on both sides, in
// zones that do not overlap.
void analyse_block(const double* x, int b, int nb, int len, int m, const double* P,
                   const double* M, double* e, double* u, double* w, double* coefficients) {
    const double* cur = x + static_cast<std::ptrdiff_t>(b) * len;
    const double* prev = e;
    const double* next = e;
    if (b == 0) edgefold(kLeftEnd, x, e, len, m, P, M);
    else prev = cur - len;
    if (b < nb - 1) next = cur + len;
    else edgefold(kRightEnd, cur, e, len, m, P, M);
    fold(cur, prev, next, P, M, m, len, u);
    trig::CosineTransform4(u, coefficients, w, len);
}

// Synthesises one column into acc: every block's own part plus the spills it sends across
// its inner boundaries, with the bell divided out again at the two ends of the signal.
void synthesise_level(const double* column, int nb, int len, int m, const double* P,
                      const double* M, double* y, double* left, double* right, double* acc,
                      double* w) {
    for (int b = 0; b < nb; ++b) {
        const std::ptrdiff_t s = static_cast<std::ptrdiff_t>(b) * len;
        trig::CosineTransform4(column + s, y, w, len);
        unfold(y, w, left, right, len, m, P, M);
        periodic::copyadd(w, acc + s, len);
        if (b > 0) edgeadd(kLeftEnd, left, acc + s - len, len, m);
        else edgeunfold(kLeftEnd, acc, len, m, P);
        if (b < nb - 1) edgeadd(kRightEnd, right, acc + s + len, len, m);
    }
    edgeunfold(kRightEnd, acc + static_cast<std::ptrdiff_t>(nb - 1) * len, len, m, P);
}

}  // namespace

int bell_halfwidth(int n, int D) { return (n >> D) / 2; }

void LocalCosineTree(const double* x, double* T, double* w, double* M, double* P, double* e,
                     double* u, int D, int n) {
    if (D < 0) return;  // a table of no columns
    const int m = bell_halfwidth(n, D);
    makebell(m, P, M);
    for (int d = D; d >= 0; --d) {
        const int nb = 1 << d;
        const int len = n / nb;
        if (len == 0) continue;  // blocks shorter than one sample
        double* column = T + static_cast<std::ptrdiff_t>(d) * n;
        for (int b = 0; b < nb; ++b)
            analyse_block(x, b, nb, len, m, P, M, e, u, w, column + static_cast<std::ptrdiff_t>(b) * len);
    }
}

void cpsynthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y,
                 double* left, double* right, double* acc, double* w) {
    const int m = bell_halfwidth(n, D);
    makebell(m, P, M);
    fillzeros(out, n);
    for (int d = D; d >= 0; --d) {
        fillzeros(acc, n);
        const int nb = 1 << d;
        synthesise_level(T + static_cast<std::ptrdiff_t>(d) * n, nb, n / nb, m, P, M, y, left,
                         right, acc, w);
        periodic::copyadd(acc, out, n);
    }
}

}  // namespace cosine_packets
