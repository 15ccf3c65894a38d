#include "kernels/symmetric/transforms.h"

#include <cstddef>

#include "kernels/periodic/filters.h"
#include "kernels/symmetric/filters.h"

namespace symmetric {

namespace {

int effective_level(int L, int J) { return L < 0 ? 0 : (L > J ? J : L); }

// Splits x (n values) down to level `coarse` into w. Each step reads the running low-pass
// block from where the step before put it and writes its high-pass half straight to its
// place in w; the low-pass halves alternate between the two halves of the scratch, and the
// last one lands in w. So the input is read once and no block is copied: every value is the
// one the copy-then-split-in-place order gives.
void analyse_column(const double* x, double* w, int n, int coarse, int J, const double* gt, const double* ht,
                    int mt, int m, double* scratch) {
    const double* block = x;
    int len = n;
    for (int j = J - 1; j >= coarse; --j) {
        double* low = j == coarse ? w : scratch + (((J - 1 - j) % 2) * (n / 2));
        analysis_step(block, len, ht, mt, gt, m, low, w + len / 2);
        block = low;
        len /= 2;
    }
}

// v grows from the coarse block of w to the whole column, one level at a time: each level
// is uplopbs + uphipbs in one pass, alternating between v and the spare so that the last
// lands in v (the spare holds at most the n/2 values of the level before).
void synthesise_column(const double* w, int coarse, int J, const double* g, const double* h, int mt, int m,
                       double* v, double* spare) {
    const double* block = w;
    int len = 1 << coarse;
    for (int j = coarse; j < J; ++j) {
        double* next = (J - 1 - j) % 2 == 0 ? v : spare;
        synthesis_step(block, w + len, len, h, m, g, mt, next);
        block = next;
        len *= 2;
    }
}

}  // namespace

void dpwt(const double* x, int n, int ncols, int L, int J, const double* gt, const double* ht, int mt, int m,
          double* coefficients, double* scratch) {
    const int coarse = effective_level(L, J);
    for (int c = 0; c < ncols; ++c) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(c) * n;
        if (coarse >= J)
            periodic::copydouble(x + offset, coefficients + offset, n);
        else
            analyse_column(x + offset, coefficients + offset, n, coarse, J, gt, ht, mt, m, scratch);
    }
}

void idpwt(const double* coefficients, int n, int ncols, int L, int J, const double* g, const double* h, int mt,
           int m, double* x, double* low, double* /*high: both halves of a level are summed as they are made*/) {
    const int coarse = effective_level(L, J);
    for (int c = 0; c < ncols; ++c) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(c) * n;
        if (coarse >= J)
            periodic::copydouble(coefficients + offset, x + offset, n);
        else
            synthesise_column(coefficients + offset, coarse, J, g, h, mt, m, x + offset, low);
    }
}

}  // namespace symmetric
