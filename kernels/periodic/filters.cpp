#include "kernels/periodic/filters.h"

#include "kernels/periodic/sums.h"

namespace periodic {

namespace {

inline int next_index(int j, int n) { return j + 1 == n ? 0 : j + 1; }
inline int prev_index(int j, int n) { return j == 0 ? n - 1 : j - 1; }

// Taps of one polyphase component: h[first], h[first + 2], ..., `count` of them.
inline int ceil_half(int m) { return (m + 1) / 2; }

}  // namespace

void mirrorfilt(const double* h, double* g, int m) {
    for (int k = 0; k < m; ++k) g[k] = (k % 2 == 0) ? h[k] : -h[k];
}

void downlo(const double* x, int n, const double* h, int m, double* y) {
    const int half = n / 2;
    int inside = m <= n ? (n - m) / 2 + 1 : 0;  // outputs with 2i + m - 1 < n
    if (inside > half) inside = half;
    interior_sums<2, 1, 1, 1>(x, h, 0, m, inside, y);
    for (int i = inside; i < half; ++i) {  // window runs past the end, possibly more than once
        double s = 0.0;
        for (int k = 0, j = 2 * i; k < m; ++k, j = next_index(j, n)) s += h[k] * x[j];
        y[i] = s;
    }
}

void downhi(const double* x, int n, const double* g, int m, double* y) {
    const int half = n / 2;
    const int first_inside = ceil_half(m) - 1;  // from here on 2i + 1 - (m - 1) >= 0
    int i = 0;
    for (; i < half && i < first_inside; ++i) {  // window runs back past the start
        double s = 0.0;
        for (int k = 0, j = 2 * i + 1; k < m; ++k, j = prev_index(j, n)) s += g[k] * x[j];
        y[i] = s;
    }
    if (i < half) interior_sums<2, -1, 1, 1>(x + 2 * i + 1, g, 0, m, half - i, y + i);
}

void uplo(const double* c, int n, const double* h, int m, double* y) {
    const int even_taps = ceil_half(m);
    const int odd_taps = m / 2;
    int i = 0;
    for (; i < n && i < even_taps - 1; ++i) {  // c[(i - k) mod n] wraps back past the start
        double se = 0.0;
        for (int k = 0, j = i; k < even_taps; ++k, j = prev_index(j, n)) se += h[2 * k] * c[j];
        double so = 0.0;
        for (int k = 0, j = i; k < odd_taps; ++k, j = prev_index(j, n)) so += h[2 * k + 1] * c[j];
        y[2 * i] = se;
        y[2 * i + 1] = so;
    }
    if (i < n) {
        interior_sums<1, -1, 2, 2>(c + i, h, 0, even_taps, n - i, y + 2 * i);
        interior_sums<1, -1, 2, 2>(c + i, h, 1, odd_taps, n - i, y + 2 * i + 1);
    }
}

void uphi(const double* d, int n, const double* g, int m, double* y) {
    const int even_taps = ceil_half(m);
    const int odd_taps = m / 2;
    int inside = even_taps <= n ? n - even_taps + 1 : 0;  // d[t + k] stays inside
    if (inside > n) inside = n;
    interior_sums<1, 1, 2, 2>(d, g, 0, even_taps, inside, y + 1);
    interior_sums<1, 1, 2, 2>(d, g, 1, odd_taps, inside, y);
    for (int t = inside; t < n; ++t) {  // d[(t + k) mod n] wraps past the end
        double so = 0.0;
        for (int k = 0, j = t; k < even_taps; ++k, j = next_index(j, n)) so += g[2 * k] * d[j];
        double se = 0.0;
        for (int k = 0, j = t; k < odd_taps; ++k, j = next_index(j, n)) se += g[2 * k + 1] * d[j];
        y[2 * t + 1] = so;
        y[2 * t] = se;
    }
}

void copydouble(const double* src, double* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = src[i];
}

void copydouble(const double* src, int offset, double* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = src[offset + i];
}

void adddouble(const double* a, const double* b, int n, double* dst) {
    for (int i = 0; i < n; ++i) dst[i] = a[i] + b[i];
}

void copyadd(const double* src, double* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] += src[i];
}

}  // namespace periodic
