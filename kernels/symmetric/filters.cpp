#include "kernels/symmetric/filters.h"

#include <cstddef>
#include <cstring>

#include "kernels/simd/vec.h"

namespace symmetric {

namespace {

inline int next_index(int j, int n) { return j + 1 == n ? 0 : j + 1; }
inline int prev_index(int j, int n) { return j == 0 ? n - 1 : j - 1; }

// a mod n in 0 .. n-1, also for negative a.
inline int reduce(long long a, int n) {
    if (a >= 0 && a < n) return static_cast<int>(a);
    const long long r = a % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// Edge blocks whose reads span at most this many values run the vector sums on a wrapped
// copy of what they read; longer filters take the scalar sums there.
constexpr int kWindow = 512;

// w[j] = x[(start + j) mod n] for j < count.
void wrapped_window(const double* x, int n, long long start, int count, double* w) {
    for (int i = reduce(start, n); count > 0; i = 0) {  // runs of consecutive values, wrapping to 0
        const int run = count < n - i ? count : n - i;
        std::memcpy(w, x + i, static_cast<std::size_t>(run) * sizeof(double));
        w += run;
        count -= run;
    }
}

// The largest even number not above a, also for negative a.
inline long long even_floor(long long a) { return a & ~1LL; }

// Reads of one vector block, relative to its first output's base index: [lo, hi].
struct Extent {
    long long lo;
    long long hi;
};
inline Extent widest(Extent a, Extent b) { return {a.lo < b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi}; }

// Whether a block whose base index is `base` reads only inside 0 .. n-1.
inline bool inside(Extent e, long long base, int n) { return base + e.lo >= 0 && base + e.hi <= n - 1; }

// ---- analysis: y[i] = sum_k f[k] x[(2i + offset + dir * k) mod n], for i < n/2 ----------

struct Decimation {
    const double* f;
    int m;
    int offset;  // tap 0 meets x[2i + offset]
    int dir;     // +1: the window runs forward over the input, -1: backward
};

// One output with every index reduced, as often as the filter wraps: right for every i.
double decimated_value(const double* x, int n, const Decimation& d, int i) {
    double s = 0.0;
    int j = reduce(2LL * i + d.offset, n);
    if (d.dir > 0)
        for (int k = 0; k < d.m; ++k, j = next_index(j, n)) s += d.f[k] * x[j];
    else
        for (int k = 0; k < d.m; ++k, j = prev_index(j, n)) s += d.f[k] * x[j];
    return s;
}

// What the vector sums below read, relative to x + 2i: every tap meets x[2i + q] over the
// lanes, taken as the even or odd lanes of the 2W values from the even index at or below q.
template <int W>
Extent decimation_extent(const Decimation& d) {
    if (d.m == 0) return {0, 0};
    const long long q0 = d.offset, q1 = d.offset + static_cast<long long>(d.dir) * (d.m - 1);
    const long long lo = q0 < q1 ? q0 : q1, hi = q0 < q1 ? q1 : q0;
    return {even_floor(lo), even_floor(hi) + 2 * W - 1};
}

// The 2W values from xi + q + 2uW, split into their even and odd lanes.
template <int W>
CASCADE_INLINE void pair(const double* xi, long q, int u, simd::vec<W>& even, simd::vec<W>& odd) {
    const simd::vec<W> a = simd::load<W>(xi + (q + 2 * u * W)), b = simd::load<W>(xi + (q + 2 * u * W + W));
    even = simd::even_lanes<W>(a, b);
    odd = simd::odd_lanes<W>(a, b);
}

// U blocks of W outputs each, block u starting at output i + u W; buffer[at] holds x[2i]
// (at is 2i itself, or an index into a wrapped copy of the block's reads). Taps come in
// pairs that share their two loads (one even, one odd lane set), and the U sums are
// independent, so several additions are in flight; each lane still adds its taps in
// increasing k, from 0.0.
template <int W, int U>
CASCADE_INLINE void decimated_sums(const double* buffer, long at, const Decimation& d, simd::vec<W> (&s)[U]) {
    using V = simd::vec<W>;
#pragma GCC unroll 4
    for (int u = 0; u < U; ++u) s[u] = simd::splat<W>(0.0);
    const double* xi = buffer + at;  // inside the buffer: the reads below are in it
    const double* f = d.f;
    const long o = d.offset;
    int k = 0;
    V even, odd;
    if (d.dir > 0) {  // tap k meets xi[o + k + 2l]
        if (d.m > 0 && (o & 1)) {
            const V c = simd::splat<W>(f[0]);
#pragma GCC unroll 4
            for (int u = 0; u < U; ++u) {
                pair<W>(xi, o - 1, u, even, odd);
                s[u] += c * odd;
            }
            k = 1;
        }
        for (; k + 1 < d.m; k += 2) {
            const V c0 = simd::splat<W>(f[k]), c1 = simd::splat<W>(f[k + 1]);
#pragma GCC unroll 4
            for (int u = 0; u < U; ++u) {
                pair<W>(xi, o + k, u, even, odd);
                s[u] += c0 * even;
                s[u] += c1 * odd;
            }
        }
        if (k < d.m) {
            const V c = simd::splat<W>(f[k]);
#pragma GCC unroll 4
            for (int u = 0; u < U; ++u) {
                pair<W>(xi, o + k, u, even, odd);
                s[u] += c * even;
            }
        }
    } else {  // tap k meets xi[o - k + 2l]
        if (d.m > 0 && !(o & 1)) {
            const V c = simd::splat<W>(f[0]);
#pragma GCC unroll 4
            for (int u = 0; u < U; ++u) {
                pair<W>(xi, o, u, even, odd);
                s[u] += c * even;
            }
            k = 1;
        }
        for (; k + 1 < d.m; k += 2) {  // o - k - 1 is even: tap k takes its odd lanes, tap k + 1 its even ones
            const V c0 = simd::splat<W>(f[k]), c1 = simd::splat<W>(f[k + 1]);
#pragma GCC unroll 4
            for (int u = 0; u < U; ++u) {
                pair<W>(xi, o - k - 1, u, even, odd);
                s[u] += c0 * odd;
                s[u] += c1 * even;
            }
        }
        if (k < d.m) {
            const V c = simd::splat<W>(f[k]);
#pragma GCC unroll 4
            for (int u = 0; u < U; ++u) {
                pair<W>(xi, o - k - 1, u, even, odd);
                s[u] += c * odd;
            }
        }
    }
}

// Outputs begin .. end - 1 of y0 from d0 and, when y1 is not null, of y1 from d1, both over the
// same input, for filters too long for the phase tiles below; y0 and y1 address output begin. Blocks of W outputs from begin
// on: those that read inside the signal read it directly, two at a time where they can; the
// others read a wrapped copy of their window; the last (end - begin) mod W outputs, and the
// edges of filters too long for the copy, take the scalar sums.
template <int W>
CASCADE_INLINE void decimate_pairs(const double* x, int n, Decimation d0, double* y0, Decimation d1, double* y1,
                                   int begin, int end) {
    using V = simd::vec<W>;
    const Extent e = y1 ? widest(decimation_extent<W>(d0), decimation_extent<W>(d1)) : decimation_extent<W>(d0);
    const long long from = e.lo < 0 ? e.lo : 0;  // a window starts at 2i + from and holds x[2i] at -from
    const long long span = e.hi - from + 1;
    double window[kWindow];
    int i = begin;
    for (; i + W <= end;) {
        const long long base = 2LL * i;
        if (inside(e, base, n) && i + 2 * W <= end && inside(e, base + 2 * W, n)) {
            V a[2], b[2];
            decimated_sums<W, 2>(x, base, d0, a);
            simd::store<W>(y0 + (i - begin), a[0]);
            simd::store<W>(y0 + (i - begin) + W, a[1]);
            if (y1) {
                decimated_sums<W, 2>(x, base, d1, b);
                simd::store<W>(y1 + (i - begin), b[0]);
                simd::store<W>(y1 + (i - begin) + W, b[1]);
            }
            i += 2 * W;
            continue;
        }
        V a[1], b[1];
        if (inside(e, base, n)) {
            decimated_sums<W, 1>(x, base, d0, a);
            if (y1) decimated_sums<W, 1>(x, base, d1, b);
        } else if (span <= kWindow) {
            wrapped_window(x, n, base + from, static_cast<int>(span), window);
            decimated_sums<W, 1>(window, -from, d0, a);
            if (y1) decimated_sums<W, 1>(window, -from, d1, b);
        } else {
            for (int j = i; j < i + W; ++j) {
                y0[j - begin] = decimated_value(x, n, d0, j);
                if (y1) y1[j - begin] = decimated_value(x, n, d1, j);
            }
            i += W;
            continue;
        }
        simd::store<W>(y0 + (i - begin), a[0]);
        if (y1) simd::store<W>(y1 + (i - begin), b[0]);
        i += W;
    }
    for (; i < end; ++i) {
        y0[i - begin] = decimated_value(x, n, d0, i);
        if (y1) y1[i - begin] = decimated_value(x, n, d1, i);
    }
}

// Outputs are made a tile at a time: the tile's input is first split into its even and odd
// phases, E[j] = x[2(i0 + j) + qe] and O[j] = x[2(i0 + j) + qe + 1] (indices mod n; qe the
// even index at or below every tap's reach), so that each tap of a block of W outputs is one
// contiguous load from E or O. The phases hold exactly the input values, so each lane adds
// the same products in the same order as the formula.
constexpr int kTileOutputs = 256;
constexpr int kTileHalo = 128;

struct Phases {
    long long qe;  // tap offset q meets E or O at (q - qe) / 2
    int halo;      // phase values needed beyond a tile's outputs
};

Phases phases_of(const Decimation* d, int count) {
    long long lo = 0, hi = 0;
    bool any = false;
    for (int f = 0; f < count; ++f) {
        if (d[f].m == 0) continue;
        const long long q0 = d[f].offset, q1 = d[f].offset + static_cast<long long>(d[f].dir) * (d[f].m - 1);
        const long long a = q0 < q1 ? q0 : q1, b = q0 < q1 ? q1 : q0;
        lo = any && lo < a ? lo : a;
        hi = any && hi > b ? hi : b;
        any = true;
    }
    const long long qe = even_floor(lo);
    const long long halo = (hi - qe) / 2 + 1;
    return {qe, static_cast<int>(halo > kTileHalo ? kTileHalo + 1 : halo)};
}

// U blocks of W outputs from tile row r: each tap reads E or O by the parity of its offset.
template <int W, int U>
CASCADE_INLINE void phase_split_sums(const double* E, const double* O, int r, long long qe, const Decimation& d,
                                     simd::vec<W> (&s)[U]) {
    using V = simd::vec<W>;
#pragma GCC unroll 4
    for (int u = 0; u < U; ++u) s[u] = simd::splat<W>(0.0);
    for (int k = 0; k < d.m; ++k) {
        const long long rel = d.offset + static_cast<long long>(d.dir) * k - qe;
        const double* a = (rel & 1) ? O : E;
        const long at = r + static_cast<long>(rel >> 1);
        const V c = simd::splat<W>(d.f[k]);
#pragma GCC unroll 4
        for (int u = 0; u < U; ++u) s[u] += c * simd::load<W>(a + (at + u * W));
    }
}

// Outputs begin .. end - 1 (of 0 .. n/2 - 1), a tile at a time from begin; y0 and y1 address
// output begin.
template <int W>
CASCADE_INLINE void decimate_body(const double* x, int n, Decimation d0, double* y0, Decimation d1, double* y1,
                                  int begin, int end) {
    using V = simd::vec<W>;
    const Decimation both[2] = {d0, d1};
    const Phases ph = phases_of(both, y1 ? 2 : 1);
    if (ph.halo > kTileHalo) return decimate_pairs<W>(x, n, d0, y0, d1, y1, begin, end);
    double E[kTileOutputs + kTileHalo], O[kTileOutputs + kTileHalo];
    for (int i0 = begin; i0 < end; i0 += kTileOutputs) {
        const int count = end - i0 < kTileOutputs ? end - i0 : kTileOutputs;
        const int fill = count + ph.halo;
        const long long first = 2LL * i0 + ph.qe;
        int j = 0;
        if (first >= 0 && first + 2LL * fill - 1 <= n - 1) {  // the tile's input lies inside the signal
            for (; j + W <= fill; j += W) {
                V even, odd;
                pair<W>(x, static_cast<long>(first + 2 * j), 0, even, odd);
                simd::store<W>(E + j, even);
                simd::store<W>(O + j, odd);
            }
            for (; j < fill; ++j) {
                E[j] = x[first + 2 * j];
                O[j] = x[first + 2 * j + 1];
            }
        } else {
            for (int e = reduce(first, n); j < fill; ++j) {
                E[j] = x[e];
                const int o = next_index(e, n);
                O[j] = x[o];
                e = next_index(o, n);
            }
        }
        int r = 0;
        for (; r + 4 * W <= count; r += 4 * W) {
            V a[4], b[4];
            phase_split_sums<W, 4>(E, O, r, ph.qe, d0, a);
#pragma GCC unroll 4
            for (int u = 0; u < 4; ++u) simd::store<W>(y0 + (i0 - begin) + r + u * W, a[u]);
            if (y1) {
                phase_split_sums<W, 4>(E, O, r, ph.qe, d1, b);
#pragma GCC unroll 4
                for (int u = 0; u < 4; ++u) simd::store<W>(y1 + (i0 - begin) + r + u * W, b[u]);
            }
        }
        for (; r + 2 * W <= count; r += 2 * W) {
            V a[2], b[2];
            phase_split_sums<W, 2>(E, O, r, ph.qe, d0, a);
            simd::store<W>(y0 + (i0 - begin) + r, a[0]);
            simd::store<W>(y0 + (i0 - begin) + r + W, a[1]);
            if (y1) {
                phase_split_sums<W, 2>(E, O, r, ph.qe, d1, b);
                simd::store<W>(y1 + (i0 - begin) + r, b[0]);
                simd::store<W>(y1 + (i0 - begin) + r + W, b[1]);
            }
        }
        for (; r + W <= count; r += W) {
            V a[1], b[1];
            phase_split_sums<W, 1>(E, O, r, ph.qe, d0, a);
            simd::store<W>(y0 + (i0 - begin) + r, a[0]);
            if (y1) {
                phase_split_sums<W, 1>(E, O, r, ph.qe, d1, b);
                simd::store<W>(y1 + (i0 - begin) + r, b[0]);
            }
        }
        for (; r < count; ++r) {
            y0[i0 - begin + r] = decimated_value(x, n, d0, i0 + r);
            if (y1) y1[i0 - begin + r] = decimated_value(x, n, d1, i0 + r);
        }
    }
}

CASCADE_DISPATCH(void, decimate, decimate_body,
                 (const double* x, int n, Decimation d0, double* y0, Decimation d1, double* y1, int begin,
                  int end),
                 (x, n, d0, y0, d1, y1, begin, end))

// ---- synthesis: one output phase y[2i + phase] = sum_r f[first + 2r] z[(i + start + dir r) mod p]

struct Phase {
    const double* f;
    int first;  // first tap index
    int taps;   // taps f[first], f[first + 2], ...
    int start;  // tap 0 meets z[i + start]
    int dir;    // tap r meets z[i + start + dir * r]
};

double phase_value(const double* z, int p, const Phase& ph, int i) {
    double s = 0.0;
    int j = reduce(static_cast<long long>(i) + ph.start, p);
    if (ph.dir > 0)
        for (int r = 0; r < ph.taps; ++r, j = next_index(j, p)) s += ph.f[ph.first + 2 * r] * z[j];
    else
        for (int r = 0; r < ph.taps; ++r, j = prev_index(j, p)) s += ph.f[ph.first + 2 * r] * z[j];
    return s;
}

template <int W>
Extent phase_extent(const Phase& ph) {
    if (ph.taps == 0) return {0, 0};
    const long long a = ph.start, b = ph.start + static_cast<long long>(ph.dir) * (ph.taps - 1);
    return {a < b ? a : b, (a < b ? b : a) + W - 1};
}

// y[2i] = A_even(i) and y[2i + 1] = A_odd(i) from za; with kTwo, plus B_even(i) and B_odd(i)
// from zb, the A sum first.
struct Spread {
    const double* za;
    Phase ae, ao;
    const double* zb;
    Phase be, bo;
};

// U blocks of W consecutive i, block u from i + u W; buffer[at] holds z[i].
template <int W, int U>
CASCADE_INLINE void phase_sums(const double* buffer, long at, const Phase& ph, simd::vec<W> (&s)[U]) {
    using V = simd::vec<W>;
#pragma GCC unroll 4
    for (int u = 0; u < U; ++u) s[u] = simd::splat<W>(0.0);
    for (int r = 0; r < ph.taps; ++r) {
        const V c = simd::splat<W>(ph.f[ph.first + 2 * r]);
        const long q = at + ph.start + static_cast<long>(ph.dir) * r;
#pragma GCC unroll 4
        for (int u = 0; u < U; ++u) s[u] += c * simd::load<W>(buffer + (q + u * W));
    }
}

template <int W, bool kTwo, int U>
CASCADE_INLINE void spread_block(const Spread& s, const double* a, const double* b, long at, double* y) {
    using V = simd::vec<W>;
    V even[U], odd[U];
    phase_sums<W, U>(a, at, s.ae, even);
    phase_sums<W, U>(a, at, s.ao, odd);
    if (kTwo) {
        V be[U], bo[U];
        phase_sums<W, U>(b, at, s.be, be);
        phase_sums<W, U>(b, at, s.bo, bo);
#pragma GCC unroll 4
        for (int u = 0; u < U; ++u) {
            even[u] = even[u] + be[u];
            odd[u] = odd[u] + bo[u];
        }
    }
#pragma GCC unroll 4
    for (int u = 0; u < U; ++u) {
        simd::store<W>(y + 2 * u * W, simd::interleave_low<W>(even[u], odd[u]));
        simd::store<W>(y + 2 * u * W + W, simd::interleave_high<W>(even[u], odd[u]));
    }
}

// The outputs of i = begin .. end - 1 (of 0 .. p - 1) in blocks of W consecutive i (2W
// outputs) as in decimate_pairs: direct where the reads stay inside, four or two blocks at a
// time where they can; wrapped copies of the windows of za and zb at the edges; the scalar
// sums for the last (end - begin) mod W values of i and for filters too long. y addresses the
// outputs of i = begin.
template <int W, bool kTwo>
CASCADE_INLINE void spread_body(const Spread& s, int p, double* y, int begin, int end) {
    Extent e = widest(phase_extent<W>(s.ae), phase_extent<W>(s.ao));
    if (kTwo) e = widest(e, widest(phase_extent<W>(s.be), phase_extent<W>(s.bo)));
    const long long from = e.lo < 0 ? e.lo : 0;  // a window starts at i + from and holds z[i] at -from
    const long long span = e.hi - from + 1;
    double wa[kWindow], wb[kTwo ? kWindow : 1];
    auto scalar = [&](int i) {
        double even = phase_value(s.za, p, s.ae, i);
        double odd = phase_value(s.za, p, s.ao, i);
        if (kTwo) {
            even = even + phase_value(s.zb, p, s.be, i);
            odd = odd + phase_value(s.zb, p, s.bo, i);
        }
        y[2 * (i - begin)] = even;
        y[2 * (i - begin) + 1] = odd;
    };
    int i = begin;
    for (; i + W <= end;) {
        if (inside(e, i, p) && i + 4 * W <= end && inside(e, i + 4 * W, p)) {
            spread_block<W, kTwo, 4>(s, s.za, s.zb, i, y + 2 * (i - begin));
            i += 4 * W;
        } else if (inside(e, i, p) && i + 2 * W <= end && inside(e, i + 2 * W, p)) {
            spread_block<W, kTwo, 2>(s, s.za, s.zb, i, y + 2 * (i - begin));
            i += 2 * W;
        } else if (inside(e, i, p)) {
            spread_block<W, kTwo, 1>(s, s.za, s.zb, i, y + 2 * (i - begin));
            i += W;
        } else if (span <= kWindow) {
            wrapped_window(s.za, p, i + from, static_cast<int>(span), wa);
            if (kTwo) wrapped_window(s.zb, p, i + from, static_cast<int>(span), wb);
            spread_block<W, kTwo, 1>(s, wa, wb, -from, y + 2 * (i - begin));
            i += W;
        } else {
            for (int j = i; j < i + W; ++j) scalar(j);
            i += W;
        }
    }
    for (; i < end; ++i) scalar(i);
}

template <int W>
CASCADE_INLINE void spread_one_body(const Spread& s, int p, double* y, int begin, int end) {
    spread_body<W, false>(s, p, y, begin, end);
}
template <int W>
CASCADE_INLINE void spread_two_body(const Spread& s, int p, double* y, int begin, int end) {
    spread_body<W, true>(s, p, y, begin, end);
}
CASCADE_DISPATCH(void, spread_one, spread_one_body, (const Spread& s, int p, double* y, int begin, int end),
                 (s, p, y, begin, end))
CASCADE_DISPATCH(void, spread_two, spread_two_body, (const Spread& s, int p, double* y, int begin, int end),
                 (s, p, y, begin, end))

// Index of the centre tap; for even m the last tap before the middle, so that every tap
// the synthesis formulas name lies inside the filter.
inline int centre(int m) { return m > 0 ? (m - 1) / 2 : 0; }

inline int taps_from(int m, int first) { return (m - first + 1) / 2; }

Decimation lowpass_analysis(const double* h, int m) { return {h, m, -(m / 2), 1}; }
Decimation highpass_analysis(const double* g, int m) { return {g, m, m / 2 + m % 2, -1}; }

// The two phases of uplopbs: taps with k - c even feed the even outputs.
void lowpass_phases(const double* h, int m, Phase& even, Phase& odd) {
    const int c = centre(m);
    const int even_first = c % 2, odd_first = 1 - even_first;
    even = {h, even_first, taps_from(m, even_first), (c - even_first) / 2, -1};
    odd = {h, odd_first, taps_from(m, odd_first), (c + 1 - odd_first) / 2, -1};
}

// The two phases of uphipbs: taps with k - c even feed the odd outputs.
void highpass_phases(const double* g, int m, Phase& even, Phase& odd) {
    const int c = centre(m);
    const int odd_first = c % 2, even_first = 1 - odd_first;
    even = {g, even_first, taps_from(m, even_first), (even_first - c - 1) / 2, 1};
    odd = {g, odd_first, taps_from(m, odd_first), (odd_first - c) / 2, 1};
}

}  // namespace

void mirrorsymmfilt(const double* h, double* g, int m) {
    const int c = centre(m);
    for (int k = 0; k < m; ++k) g[k] = ((k ^ c) & 1) == 0 ? h[k] : -h[k];  // k - c even keeps the sign
}

void downlopbs(const double* x, int n, const double* h, int m, double* y) {
    decimate(x, n, lowpass_analysis(h, m), y, Decimation{}, nullptr, 0, n / 2);
}

void downhipbs(const double* x, int n, const double* g, int m, double* y) {
    decimate(x, n, highpass_analysis(g, m), y, Decimation{}, nullptr, 0, n / 2);
}

void uplopbs(const double* z, int p, const double* h, int m, double* y) {
    Spread s{};
    s.za = z;
    lowpass_phases(h, m, s.ae, s.ao);
    spread_one(s, p, y, 0, p);
}

void uphipbs(const double* z, int p, const double* g, int m, double* y) {
    Spread s{};
    s.za = z;
    highpass_phases(g, m, s.ae, s.ao);
    spread_one(s, p, y, 0, p);
}

void analysis_step(const double* x, int n, const double* h, int mh, const double* g, int mg, double* low,
                   double* high) {
    analysis_outputs(x, n, h, mh, g, mg, low, high, 0, n / 2);
}

void analysis_outputs(const double* x, int n, const double* h, int mh, const double* g, int mg, double* low,
                      double* high, int begin, int end) {
    decimate(x, n, lowpass_analysis(h, mh), low + begin, highpass_analysis(g, mg), high + begin, begin, end);
}

void analysis_outputs_at(const double* x, int n, const double* h, int mh, const double* g, int mg, double* low,
                         double* high, int begin, int end) {
    if (end <= begin) return;
    decimate(x, n, lowpass_analysis(h, mh), low, highpass_analysis(g, mg), high, begin, end);
}

void synthesis_step(const double* z, const double* d, int p, const double* h, int mh, const double* g, int mg,
                    double* y) {
    synthesis_outputs(z, d, p, h, mh, g, mg, y, 0, p);
}

void synthesis_outputs(const double* z, const double* d, int p, const double* h, int mh, const double* g, int mg,
                       double* y, int begin, int end) {
    synthesis_outputs_at(z, d, p, h, mh, g, mg, y + 2 * begin, begin, end);
}

void synthesis_reach(int mh, int mg, int* lo, int* hi) {
    Phase ph[4];
    lowpass_phases(nullptr, mh, ph[0], ph[1]);
    highpass_phases(nullptr, mg, ph[2], ph[3]);
    bool any = false;
    for (const Phase& q : ph) {
        if (q.taps <= 0) continue;
        const int a = q.start, b = q.start + q.dir * (q.taps - 1);
        const int l = a < b ? a : b, u = a < b ? b : a;
        *lo = any && *lo < l ? *lo : l;
        *hi = any && *hi > u ? *hi : u;
        any = true;
    }
    if (!any) *lo = *hi = 0;
}

void synthesis_outputs_at(const double* z, const double* d, int p, const double* h, int mh, const double* g, int mg,
                          double* y, int begin, int end) {
    if (end <= begin) return;
    Spread s{};
    s.za = z;
    lowpass_phases(h, mh, s.ae, s.ao);
    s.zb = d;
    highpass_phases(g, mg, s.be, s.bo);
    spread_two(s, p, y, begin, end);
}

}  // namespace symmetric
