#include "kernels/cosine_packets/local_cosine.h"

#include <cstddef>

#include "kernels/cosine_packets/folding.h"
#include "kernels/periodic/filters.h"

namespace cosine_packets {

namespace {

// The DCT-IV tables of level d: from the caller's set, or kept between calls, or else built
// into the second half of an 8n work area.
struct LevelTables {
    const trig::Dct4Levels* given;
    double* spare;  // 4n doubles, when nothing is given
    std::shared_ptr<const trig::Dct4Tables> kept;
    trig::Dct4Tables built;

    const trig::Dct4Tables& of_level(int d, int len) {
        if (given) return given->level[d];
        kept = trig::kept_dct4_tables(len);
        if (kept) return *kept;
        built = trig::build_dct4_tables(len, spare);
        return built;
    }
};

// Folds block b of the nb blocks of length len and stores its DCT-IV in coefficients. The
// outer blocks take e as their missing neighbour; a lone block takes it on both sides, in
// zones that do not overlap.
void analyse_block(const double* x, int b, int nb, int len, int m, const double* P, const double* M,
                   double* e, double* u, double* w, const trig::Dct4Tables& tables, double* coefficients) {
    const double* cur = x + static_cast<std::ptrdiff_t>(b) * len;
    const double* prev = e;
    const double* next = e;
    if (b == 0) edgefold(kLeftEnd, x, e, len, m, P, M);
    else prev = cur - len;
    if (b < nb - 1) next = cur + len;
    else edgefold(kRightEnd, cur, e, len, m, P, M);
    fold(cur, prev, next, P, M, m, len, u);
    trig::CosineTransform4(u, coefficients, w, len, tables);
}

// Synthesises one column into acc: every block's own part plus the spills it sends across
// its inner boundaries, with the bell divided out again at the two ends of the signal.
void synthesise_level(const double* column, int nb, int len, int m, const double* P, const double* M,
                      double* y, double* left, double* right, double* acc, double* w,
                      const trig::Dct4Tables& tables) {
    for (int b = 0; b < nb; ++b) {
        const std::ptrdiff_t s = static_cast<std::ptrdiff_t>(b) * len;
        trig::CosineTransform4(column + s, y, w, len, tables);
        unfold(y, w, left, right, len, m, P, M);
        periodic::copyadd(w, acc + s, len);
        if (b > 0) edgeadd(kLeftEnd, left, acc + s - len, len, m);
        else edgeunfold(kLeftEnd, acc, len, m, P);
        if (b < nb - 1) edgeadd(kRightEnd, right, acc + s + len, len, m);
    }
    edgeunfold(kRightEnd, acc + static_cast<std::ptrdiff_t>(nb - 1) * len, len, m, P);
}

void tree(const double* x, double* T, double* w, double* M, double* P, double* e, double* u, int D, int n,
          LevelTables tables) {
    if (D < 0) return;  // a table of no columns
    const int m = bell_halfwidth(n, D);
    makebell(m, P, M);
    for (int d = D; d >= 0; --d) {
        const int nb = 1 << d;
        const int len = n / nb;
        if (len == 0) continue;  // blocks shorter than one sample
        const trig::Dct4Tables& level = tables.of_level(d, len);
        double* column = T + static_cast<std::ptrdiff_t>(d) * n;
        for (int b = 0; b < nb; ++b)
            analyse_block(x, b, nb, len, m, P, M, e, u, w, level, column + static_cast<std::ptrdiff_t>(b) * len);
    }
}

void synthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y, double* left,
               double* right, double* acc, double* w, LevelTables tables) {
    const int m = bell_halfwidth(n, D);
    makebell(m, P, M);
    fillzeros(out, n);
    for (int d = D; d >= 0; --d) {
        fillzeros(acc, n);
        const int nb = 1 << d;
        const int len = n / nb;
        synthesise_level(T + static_cast<std::ptrdiff_t>(d) * n, nb, len, m, P, M, y, left, right, acc, w,
                         tables.of_level(d, len));
        periodic::copyadd(acc, out, n);
    }
}

}  // namespace

int bell_halfwidth(int n, int D) { return (n >> D) / 2; }

void LocalCosineTree(const double* x, double* T, double* w, double* M, double* P, double* e, double* u, int D,
                     int n) {
    tree(x, T, w, M, P, e, u, D, n, {nullptr, w + 4L * n, nullptr, {}});
}

void LocalCosineTree(const double* x, double* T, double* w, double* M, double* P, double* e, double* u, int D,
                     int n, const trig::Dct4Levels& tables) {
    tree(x, T, w, M, P, e, u, D, n, {&tables, nullptr, nullptr, {}});
}

void cpsynthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y, double* left,
                 double* right, double* acc, double* w) {
    synthesis(T, n, D, out, M, P, y, left, right, acc, w, {nullptr, w + 4L * n, nullptr, {}});
}

void cpsynthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y, double* left,
                 double* right, double* acc, double* w, const trig::Dct4Levels& tables) {
    synthesis(T, n, D, out, M, P, y, left, right, acc, w, {&tables, nullptr, nullptr, {}});
}

}  // namespace cosine_packets
