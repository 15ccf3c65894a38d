#include "kernels/symmetric/filters.h"

#include "kernels/periodic/sums.h"

namespace symmetric {

namespace {

inline int next_index(int j, int n) { return j + 1 == n ? 0 : j + 1; }
inline int prev_index(int j, int n) { return j == 0 ? n - 1 : j - 1; }

// a mod n in 0 .. n-1, also for negative a.
inline int reduce(long long a, int n) {
    const long long r = a % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

inline int clamp_to(long long a, int count) { return a < 0 ? 0 : (a > count ? count : static_cast<int>(a)); }

// The outputs [first, end) of 0 .. count-1 whose windows never leave the signal; the
// outputs before and after wrap around. Bounds arrive unclamped and possibly crossed.
struct Interior {
    int first;
    int end;
};
Interior interior(long long first, long long end, int count) {
    const int f = clamp_to(first, count);
    const int e = clamp_to(end, count);
    return {f, e < f ? f : e};
}

// Smallest i with 2i >= a, for any a.
inline long long half_up(long long a) { return a <= 0 ? 0 : (a + 1) / 2; }
// Number of i >= 0 with 2i <= a, for any a.
inline long long evens_up_to(long long a) { return a < 0 ? 0 : a / 2 + 1; }

using periodic::interior_sums;

// Analysis, window running forward: y[i] = sum_k f[k] x[(2i + offset + k) mod n].
void decimate_forward(const double* x, int n, const double* f, int m, int offset, double* y) {
    const int half = n / 2;
    // inside when 2i + offset >= 0 and 2i + offset + m - 1 <= n - 1
    const Interior in = interior(half_up(-static_cast<long long>(offset)),
                                 evens_up_to(static_cast<long long>(n) - m - offset), half);
    auto wrapped = [&](int i) {
        double s = 0.0;
        for (int k = 0, j = reduce(2LL * i + offset, n); k < m; ++k, j = next_index(j, n)) s += f[k] * x[j];
        y[i] = s;
    };
    for (int i = 0; i < in.first; ++i) wrapped(i);
    if (in.end > in.first)
        interior_sums<2, 1, 1, 1>(x + (2 * in.first + offset), f, 0, m, in.end - in.first, y + in.first);
    for (int i = in.end; i < half; ++i) wrapped(i);
}

// Analysis, window running backward: y[i] = sum_k f[k] x[(2i + offset - k) mod n].
void decimate_backward(const double* x, int n, const double* f, int m, int offset, double* y) {
    const int half = n / 2;
    // inside when 2i + offset - (m - 1) >= 0 and 2i + offset <= n - 1
    const Interior in = interior(half_up(static_cast<long long>(m) - 1 - offset),
                                 evens_up_to(static_cast<long long>(n) - 1 - offset), half);
    auto wrapped = [&](int i) {
        double s = 0.0;
        for (int k = 0, j = reduce(2LL * i + offset, n); k < m; ++k, j = prev_index(j, n)) s += f[k] * x[j];
        y[i] = s;
    };
    for (int i = 0; i < in.first; ++i) wrapped(i);
    if (in.end > in.first)
        interior_sums<2, -1, 1, 1>(x + (2 * in.first + offset), f, 0, m, in.end - in.first, y + in.first);
    for (int i = in.end; i < half; ++i) wrapped(i);
}

// One polyphase half of a synthesis step: the taps f[first], f[first + 2], ... below m.
struct Phase {
    int first;  // first tap index, 0 or 1
    int taps;   // how many taps of that parity the filter has
    int start;  // coefficient index offset met by the first tap
};
inline Phase phase(int m, int first, int start) { return {first, (m - first + 1) / 2, start}; }

// y[2i] = sum_r f[first + 2r] z[(i + start - r) mod p]; y points at the phase's first output.
void spread_backward(const double* z, int p, const double* f, Phase ph, double* y) {
    // inside when i + start - (taps - 1) >= 0 and i + start <= p - 1
    const Interior in = interior(static_cast<long long>(ph.taps) - 1 - ph.start,
                                 static_cast<long long>(p) - ph.start, p);
    auto wrapped = [&](int i) {
        double s = 0.0;
        for (int r = 0, j = reduce(static_cast<long long>(i) + ph.start, p); r < ph.taps; ++r, j = prev_index(j, p))
            s += f[ph.first + 2 * r] * z[j];
        y[2 * i] = s;
    };
    for (int i = 0; i < in.first; ++i) wrapped(i);
    if (in.end > in.first)
        interior_sums<1, -1, 2, 2>(z + (in.first + ph.start), f, ph.first, ph.taps, in.end - in.first,
                                   y + 2 * in.first);
    for (int i = in.end; i < p; ++i) wrapped(i);
}

// y[2i] = sum_r f[first + 2r] z[(i + start + r) mod p]; y points at the phase's first output.
void spread_forward(const double* z, int p, const double* f, Phase ph, double* y) {
    // inside when i + start >= 0 and i + start + taps - 1 <= p - 1
    const Interior in = interior(-static_cast<long long>(ph.start),
                                 static_cast<long long>(p) - ph.start - ph.taps + 1, p);
    auto wrapped = [&](int i) {
        double s = 0.0;
        for (int r = 0, j = reduce(static_cast<long long>(i) + ph.start, p); r < ph.taps; ++r, j = next_index(j, p))
            s += f[ph.first + 2 * r] * z[j];
        y[2 * i] = s;
    };
    for (int i = 0; i < in.first; ++i) wrapped(i);
    if (in.end > in.first)
        interior_sums<1, 1, 2, 2>(z + (in.first + ph.start), f, ph.first, ph.taps, in.end - in.first,
                                  y + 2 * in.first);
    for (int i = in.end; i < p; ++i) wrapped(i);
}

// Index of the centre tap; for even m the last tap before the middle, so that every tap
// the synthesis formulas name lies inside the filter.
inline int centre(int m) { return m > 0 ? (m - 1) / 2 : 0; }

}  // namespace

void mirrorsymmfilt(const double* h, double* g, int m) {
    const int c = centre(m);
    for (int k = 0; k < m; ++k) g[k] = ((k ^ c) & 1) == 0 ? h[k] : -h[k];  // k - c even keeps the sign
}

void downlopbs(const double* x, int n, const double* h, int m, double* y) {
    decimate_forward(x, n, h, m, -(m / 2), y);
}

void downhipbs(const double* x, int n, const double* g, int m, double* y) {
    decimate_backward(x, n, g, m, m / 2 + m % 2, y);
}

void uplopbs(const double* z, int p, const double* h, int m, double* y) {
    const int c = centre(m);
    const int even_first = c % 2;      // taps with k - c even feed the even outputs
    const int odd_first = 1 - even_first;
    spread_backward(z, p, h, phase(m, even_first, (c - even_first) / 2), y);
    spread_backward(z, p, h, phase(m, odd_first, (c + 1 - odd_first) / 2), y + 1);
}

void uphipbs(const double* z, int p, const double* g, int m, double* y) {
    const int c = centre(m);
    const int odd_first = c % 2;       // taps with k - c even feed the odd outputs
    const int even_first = 1 - odd_first;
    spread_forward(z, p, g, phase(m, even_first, (even_first - c - 1) / 2), y);
    spread_forward(z, p, g, phase(m, odd_first, (odd_first - c) / 2), y + 1);
}

}  // namespace symmetric
