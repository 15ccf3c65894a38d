/*
 * Applies periodic filter banks whose filters are centred on their middle tap, for one level or
 * several. dpwt repeats the analysis pair on the low-pass half, leaving coarse values first and
 * finer details after them; idpwt reads that layout and rebuilds from coarse to fine. The filter
 * lengths cross over: ht and g have mt taps, while gt and h have m. Callers supply the work
 * arrays, with room for n values each.
 */
#include "tests/literal/symmetric.h"

#include <cmath>

namespace literal_symmetric {

namespace {

int mod(long long a, int n) { return static_cast<int>(((a % n) + n) % n); }
bool even(long long a) { return a % 2 == 0; }
int centre(int m) { return static_cast<int>(std::floor((m - 1) / 2.0)); }

}  // namespace

void mirrorsymmfilt(const double* h, double* g, int m) {
    // Chosen so that the middle tap keeps its sign: for m = 7 the centre is 3, s is -1 and g[3] =
    // (-1)(-1)h[3].
    const double s = m <= 2 ? 1.0 : (even(centre(m)) ? 1.0 : -1.0);
    for (int k = 0; k < m; ++k) g[k] = s * (even(k) ? 1.0 : -1.0) * h[k];
}

void downlopbs(const double* x, int n, const double* h, int m, double* y) {
    for (int i = 0; i < n / 2; ++i) {
        double s = 0.0;
        // With m = 5 the taps cover 2i - 2 to 2i + 2, centred on 2i.
        for (int k = 0; k < m; ++k) s += h[k] * x[mod(2LL * i + k - m / 2, n)];
        y[i] = s;
    }
}

void downhipbs(const double* x, int n, const double* g, int m, double* y) {
    for (int i = 0; i < n / 2; ++i) {
        double s = 0.0;
        // Centred one sample later than downlopbs: with m = 5 the middle tap k = 2 reads 2i + 3 -
        // 2 = 2i + 1.
        for (int k = 0; k < m; ++k) s += g[k] * x[mod(2LL * i + (m + 1) / 2 - k, n)];
        y[i] = s;
    }
}

void uplopbs(const double* z, int p, const double* h, int m, double* y) {
    const int c = centre(m);
    for (int t = 0; t < 2 * p; ++t) {
        double s = 0.0;
        // The parity test comes before the halving, so the division is exact even when t + c - k
        // is negative; mod then wraps the result.
        for (int k = 0; k < m; ++k)
            if (even(t + c - k)) s += h[k] * z[mod((t + c - k) / 2, p)];
        y[t] = s;
    }
}

void uphipbs(const double* z, int p, const double* g, int m, double* y) {
    const int c = centre(m);
    for (int t = 0; t < 2 * p; ++t) {
        double s = 0.0;
        // k enters with the opposite sign to uplopbs and the centre moves by one, following the
        // reversed taps of downhipbs.
        for (int k = 0; k < m; ++k)
            if (even(t + k - c - 1)) s += g[k] * z[mod((t + k - c - 1) / 2, p)];
        y[t] = s;
    }
}

void dpwt(const double* x, int n, int ncols, int L, int J, const double* gt, const double* ht, int mt, int m,
          double* coefficients, double* scratch) {
    const int level = L < 0 ? 0 : (L > J ? J : L);
    for (long long i = 0; i < static_cast<long long>(n) * ncols; ++i) coefficients[i] = x[i];
    for (int c = 0; c < ncols; ++c) {
        double* w = coefficients + static_cast<long long>(c) * n;
        int len = n;
        for (int j = J - 1; j >= level; --j) {
            // The filters write into w, so they must read the old values from a copy.
            for (int i = 0; i < len; ++i) scratch[i] = w[i];
            downlopbs(scratch, len, ht, mt, w);
            downhipbs(scratch, len, gt, m, w + len / 2);
            len /= 2;
        }
    }
}

void idpwt(const double* coefficients, int n, int ncols, int L, int J, const double* g, const double* h, int mt,
           int m, double* x, double* low, double* high) {
    // The same clamping as in dpwt, so both agree on where the coarse values end.
    const int level = L < 0 ? 0 : (L > J ? J : L);
    for (int c = 0; c < ncols; ++c) {
        const double* w = coefficients + static_cast<long long>(c) * n;
        double* v = x + static_cast<long long>(c) * n;
        int len = 1 << level;
        for (int i = 0; i < len; ++i) v[i] = w[i];
        for (int j = level; j < J; ++j) {
            // uplopbs still reads v while producing output, so v is updated only after both halves
            // are complete.
            uplopbs(v, len, h, m, low);
            uphipbs(w + len, len, g, mt, high);
            len *= 2;
            for (int i = 0; i < len; ++i) v[i] = low[i] + high[i];
        }
    }
}

}  // namespace literal_symmetric
