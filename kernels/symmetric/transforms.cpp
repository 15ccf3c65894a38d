#include "kernels/symmetric/transforms.h"

#include <cstddef>

#include "kernels/periodic/filters.h"
#include "kernels/symmetric/filters.h"

namespace symmetric {

namespace {

int effective_level(int L, int J) { return L < 0 ? 0 : (L > J ? J : L); }

// The running low-pass block at the start of w is split in place, finest level first.
void analyse_column(double* w, int n, int coarse, int J, const double* gt, const double* ht, int mt, int m,
                    double* scratch) {
    int len = n;
    for (int j = J - 1; j >= coarse; --j) {
        periodic::copydouble(w, scratch, len);
        downlopbs(scratch, len, ht, mt, w);
        downhipbs(scratch, len, gt, m, w + len / 2);
        len /= 2;
    }
}

// v grows from the coarse block of w to the whole column, one level at a time.
void synthesise_column(const double* w, int coarse, int J, const double* g, const double* h, int mt, int m,
                       double* v, double* low, double* high) {
    int len = 1 << coarse;
    periodic::copydouble(w, v, len);
    for (int j = coarse; j < J; ++j) {
        uplopbs(v, len, h, m, low);
        uphipbs(w + len, len, g, mt, high);
        len *= 2;
        periodic::adddouble(low, high, len, v);
    }
}

}  // namespace

void dpwt(const double* x, int n, int ncols, int L, int J, const double* gt, const double* ht, int mt, int m,
          double* coefficients, double* scratch) {
    const int coarse = effective_level(L, J);
    for (int c = 0; c < ncols; ++c) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(c) * n;
        periodic::copydouble(x + offset, coefficients + offset, n);
    }
    for (int c = 0; c < ncols; ++c)
        analyse_column(coefficients + static_cast<std::ptrdiff_t>(c) * n, n, coarse, J, gt, ht, mt, m, scratch);
}

void idpwt(const double* coefficients, int n, int ncols, int L, int J, const double* g, const double* h, int mt,
           int m, double* x, double* low, double* high) {
    const int coarse = effective_level(L, J);
    for (int c = 0; c < ncols; ++c) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(c) * n;
        synthesise_column(coefficients + offset, coarse, J, g, h, mt, m, x + offset, low, high);
    }
}

}  // namespace symmetric
