#include "tests/literal/periodic.h"

namespace literal {

namespace {
int mod(long long a, int n) { return static_cast<int>(((a % n) + n) % n); }
}  // namespace

void downlo(const double* x, int n, const double* h, int m, double* y) {
    for (int i = 0; i < n / 2; ++i) {
        double s = 0.0;
        for (int k = 0; k < m; ++k) s += h[k] * x[mod(2LL * i + k, n)];
        y[i] = s;
    }
}

void downhi(const double* x, int n, const double* g, int m, double* y) {
    for (int i = 0; i < n / 2; ++i) {
        double s = 0.0;
        for (int k = 0; k < m; ++k) s += g[k] * x[mod(2LL * i + 1 - k, n)];
        y[i] = s;
    }
}

void uplo(const double* c, int n, const double* h, int m, double* y) {
    for (int i = 0; i < n; ++i) {
        double even = 0.0;
        for (int k = 0; k < (m + 1) / 2; ++k) even += h[2 * k] * c[mod(i - k, n)];
        double odd = 0.0;
        for (int k = 0; k < m / 2; ++k) odd += h[2 * k + 1] * c[mod(i - k, n)];
        y[2 * i] = even;
        y[2 * i + 1] = odd;
    }
}

void uphi(const double* d, int n, const double* g, int m, double* y) {
    for (int t = 0; t < n; ++t) {
        double odd = 0.0;
        for (int k = 0; k < (m + 1) / 2; ++k) odd += g[2 * k] * d[mod(t + k, n)];
        double even = 0.0;
        for (int k = 0; k < m / 2; ++k) even += g[2 * k + 1] * d[mod(t + k, n)];
        y[2 * t + 1] = odd;
        y[2 * t] = even;
    }
}

}  // namespace literal
