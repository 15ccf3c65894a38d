// The vector bodies of the periodic filters, shared by the primitives and the transforms.
//
// Outputs are computed in chunks, one output per lane. For each chunk the samples its filter
// windows touch are laid out once in a small buffer on the stack (as their even and odd
// phases for the decimating filters), read through their indices mod n where the windows
// wrap, and straight from the signal otherwise; every tap is then one contiguous load for a
// whole vector of outputs, at the edges as in the interior. Filters longer than one tap block
// are applied a block at a time, each block continuing the sums the previous one stored, so
// every sum still starts from 0.0 and adds its terms one at a time in increasing tap order:
// the bits are those of one output at a time with "% n" on every index. The transforms' steps
// (analysis_body, synthesis_body) compute both halves of a level from one such layout, and
// can send results no later step reads around the caches (streamed stores).
#pragma once

#include <cstdint>

#include "kernels/periodic/lanes.h"

namespace periodic {
namespace windows {

constexpr int kChunk = 256;    // outputs per chunk
constexpr int kTapBlock = 64;  // taps per block (tap pairs for the expanding filters)

CASCADE_INLINE int min_of(int a, int b) { return a < b ? a : b; }
CASCADE_INLINE int wrap(long long a, int n) {
    if (a >= 0 && a < n) return static_cast<int>(a);
    return static_cast<int>(((a % n) + n) % n);
}
CASCADE_INLINE int next_index(int j, int n) { return j + 1 == n ? 0 : j + 1; }

// E[j] = x[(p + 2j) mod n] and O[j] = x[(p + 2j + 1) mod n] for j < count: the runs of
// pairs that lie inside the signal split in vectors, a pair that straddles its end alone.
template <int W>
CASCADE_INLINE void fill_phases(const double* x, int n, long long p, int count, double* E, double* O) {
    int idx = wrap(p, n), j = 0;
    while (j < count) {
        const int run = min_of((n - idx) / 2, count - j);
        if (run <= 0) {  // idx = n - 1: the pair is x[n - 1], x[0]
            E[j] = x[idx];
            O[j] = x[next_index(idx, n)];
            ++j;
            idx = n == 1 ? 0 : 1;
            continue;
        }
        const double* s = x + idx;
        int r = 0;
        if constexpr (W > 1) {
            for (; r + W <= run; r += W) {
                lanes::V<W> e, o;
                lanes::load_pairs<W>(s + 2 * r, e, o);
                lanes::store<W>(E + j + r, e);
                lanes::store<W>(O + j + r, o);
            }
        }
        for (; r < run; ++r) {
            E[j + r] = s[2 * r];
            O[j + r] = s[2 * r + 1];
        }
        j += run;
        idx += 2 * run;
        if (idx == n) idx = 0;
    }
}

// The samples x[(p + u) mod n], u < count: x + p itself when they lie inside, else copied to A.
CASCADE_INLINE const double* window(const double* x, int n, long long p, int count, double* A) {
    if (p >= 0 && p + count <= n) return x + p;
    int idx = wrap(p, n), u = 0;
    while (u < count) {
        const int run = min_of(n - idx, count - u);
        for (int r = 0; r < run; ++r) A[u + r] = x[idx + r];
        u += run;
        idx = 0;
    }
    return A;
}

// ---- decimating filters ------------------------------------------------------------------
// y[j] (+)= sum over r < t of taps[r] * S_r[j], added in increasing r, where the sources
// alternate: S_{2a} = P1 + Dir*a, S_{2a+1} = P2 + Dir*a. The sum starts from 0.0 when first,
// else from y[j].
template <int W, int U, int Dir, bool Stream = false>
CASCADE_INLINE void down_block(const double* P1, const double* P2, const double* taps, int t, bool first,
                               double* y) {
    using V = lanes::V<W>;
    V s[U];
    _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) s[u] = first ? lanes::splat<W>(0.0) : lanes::load<W>(y + u * W);
    const int pairs = t / 2;
    for (int a = 0; a < pairs; ++a) {
        const V c1 = lanes::splat<W>(taps[2 * a]);
        const V c2 = lanes::splat<W>(taps[2 * a + 1]);
        const double* q1 = P1 + Dir * a;
        const double* q2 = P2 + Dir * a;
        _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) s[u] += c1 * lanes::load<W>(q1 + u * W);
        _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) s[u] += c2 * lanes::load<W>(q2 + u * W);
    }
    if (t & 1) {
        const V c = lanes::splat<W>(taps[t - 1]);
        const double* q = P1 + Dir * pairs;
        _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) s[u] += c * lanes::load<W>(q + u * W);
    }
    _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) {
        if constexpr (Stream) lanes::stream<W>(y + u * W, s[u]);
        else lanes::store<W>(y + u * W, s[u]);
    }
}

// down_block over count outputs: blocks of U vectors of W, then single vectors, then the
// rest with narrower ones.
// (Streamed stores need y aligned to the vectors' size.)
template <int W, int U, int Dir, bool Stream = false>
CASCADE_INLINE void down_run(const double* P1, const double* P2, const double* taps, int t, int count, bool first,
                             double* y) {
    int j = 0;
    if constexpr (U > 1) {
        for (; j + U * W <= count; j += U * W) down_block<W, U, Dir, Stream>(P1 + j, P2 + j, taps, t, first, y + j);
    }
    for (; j + W <= count; j += W) down_block<W, 1, Dir, Stream>(P1 + j, P2 + j, taps, t, first, y + j);
    if constexpr (W > 1) {
        if (j < count) down_run<W / 2, 1, Dir, Stream && (W > 2)>(P1 + j, P2 + j, taps, t, count - j, first, y + j);
    }
}

// The vector width and the number of vectors a block keeps in flight on each path, for the
// decimating filters, whose taps load from unaligned positions of the phases: on the widest
// path four-double vectors, eight at a time, beat eight-double ones (each unaligned load of
// eight doubles spans two cache lines). The expanding filters do best at their path's width
// (measured on AMD Zen 4).
template <int W>
struct Unaligned {
    static constexpr int lanes = W == 8 ? 4 : W;
    static constexpr int unroll = W == 2 ? 4 : 8;
};

// y[i] = sum_k h[k] x[(2i + k) mod n], i < n/2.
template <int W, int CW = Unaligned<W>::lanes, int U = Unaligned<W>::unroll>
CASCADE_INLINE void downlo_body(const double* x, int n, const double* h, int m, double* y) {
    const int half = n / 2;
    if (half <= 0) return;
    if (m <= 0) {
        for (int i = 0; i < half; ++i) y[i] = 0.0;
        return;
    }
    alignas(64) double E[kChunk + kTapBlock / 2];
    alignas(64) double O[kChunk + kTapBlock / 2];
    for (int k0 = 0; k0 < m; k0 += kTapBlock) {
        const int t = min_of(kTapBlock, m - k0);
        for (int i0 = 0; i0 < half; i0 += kChunk) {
            const int c = min_of(kChunk, half - i0);
            // Tap k0 + r meets x[2(i0 + j) + k0 + r]: E[j + r/2] for even r, O[j + r/2] for odd r.
            fill_phases<CW>(x, n, 2LL * i0 + k0, c + t / 2, E, O);
            down_run<CW, U, 1>(E, O, h + k0, t, c, k0 == 0, y + i0);
        }
    }
}

// y[i] = sum_k g[k] x[(2i + 1 - k) mod n], i < n/2.
template <int W, int CW = Unaligned<W>::lanes, int U = Unaligned<W>::unroll>
CASCADE_INLINE void downhi_body(const double* x, int n, const double* g, int m, double* y) {
    const int half = n / 2;
    if (half <= 0) return;
    if (m <= 0) {
        for (int i = 0; i < half; ++i) y[i] = 0.0;
        return;
    }
    alignas(64) double E[kChunk + kTapBlock / 2];
    alignas(64) double O[kChunk + kTapBlock / 2];
    for (int k0 = 0; k0 < m; k0 += kTapBlock) {
        const int t = min_of(kTapBlock, m - k0);
        for (int i0 = 0; i0 < half; i0 += kChunk) {
            const int c = min_of(kChunk, half - i0);
            // With the window from its lowest sample p, tap k0 + r meets sample 2j + q of it,
            // q = t - 1 - r: E[j + q/2] for even q, O[j + (q - 1)/2] for odd q.
            fill_phases<CW>(x, n, 2LL * i0 + 1 - (k0 + t - 1), c + t / 2, E, O);
            if (t & 1) {
                down_run<CW, U, -1>(E + (t - 1) / 2, t >= 3 ? O + (t - 3) / 2 : O, g + k0, t, c, k0 == 0, y + i0);
            } else {
                down_run<CW, U, -1>(O + (t - 2) / 2, E + (t - 2) / 2, g + k0, t, c, k0 == 0, y + i0);
            }
        }
    }
}

// Whether analysis_body takes a filter of m taps (its sums must fit one tap block).
CASCADE_INLINE bool analysis_fits(int m) { return m <= kTapBlock; }

// Outputs begin .. end - 1 of analysis_body (StreamLo, StreamHi: those outputs streamed).
template <int CW, int U, bool StreamLo, bool StreamHi>
CASCADE_INLINE void analysis_outputs(const double* x, int n, const double* h, const double* g, int m, int begin,
                                     int end, double* lo, double* hi) {
    // The phases start d pairs before sample 2·begin, where the high-pass windows start: with
    // E[j] = x[2(i0 + j - d)], tap 2a of downlo meets E[j + d + a] and tap 2a + 1 meets
    // O[j + d + a]; tap 2a of downhi meets O[j + d - a] and tap 2a + 1 meets E[j + d - a].
    const int d = (m - 1) / 2;
    alignas(64) double E[kChunk + kTapBlock];
    alignas(64) double O[kChunk + kTapBlock];
    for (int i0 = begin; i0 < end; i0 += kChunk) {
        const int c = min_of(kChunk, end - i0);
        fill_phases<CW>(x, n, 2LL * (i0 - d), c + d + m / 2, E, O);
        down_run<CW, U, 1, StreamLo>(E + d, O + d, h, m, c, true, lo + (i0 - begin));
        down_run<CW, U, -1, StreamHi>(O + d, E + d, g, m, c, true, hi + (i0 - begin));
    }
}

// Outputs before the first whose place in y starts a line (all of them if none does).
CASCADE_INLINE int outputs_to_line(const double* y, int count) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(y);
    if (at % sizeof(double) != 0) return count;
    return min_of(count, static_cast<int>((64 - at % 64) % 64 / sizeof(double)));
}

// lo[i - begin] = downlo(x)[i] and hi[i - begin] = downhi(x)[i] for begin <= i < end, both
// from one layout of the phases per chunk. Requires analysis_fits(m), 0 <= begin, end <= n/2.
// With stream_hi (and stream_lo, which needs lo and hi placed alike within lines) the
// results from the first whole line on go around the caches.
template <int W, int CW = Unaligned<W>::lanes, int U = Unaligned<W>::unroll>
CASCADE_INLINE void analysis_body(const double* x, int n, const double* h, const double* g, int m, int begin, int end,
                                  double* lo, double* hi, bool stream_lo, bool stream_hi) {
    if (end <= begin) return;
    if (m <= 0) {
        for (int i = 0; i < end - begin; ++i) lo[i] = hi[i] = 0.0;
        return;
    }
    if (CW == 1 || !stream_hi) {
        analysis_outputs<CW, U, false, false>(x, n, h, g, m, begin, end, lo, hi);
        return;
    }
    const int lead = outputs_to_line(hi, end - begin);
    stream_lo = stream_lo && outputs_to_line(lo, end - begin) == lead;
    analysis_outputs<CW, U, false, false>(x, n, h, g, m, begin, begin + lead, lo, hi);
    if (stream_lo) {
        analysis_outputs<CW, U, true, true>(x, n, h, g, m, begin + lead, end, lo + lead, hi + lead);
    } else {
        analysis_outputs<CW, U, false, true>(x, n, h, g, m, begin + lead, end, lo + lead, hi + lead);
    }
    lanes::stream_fence();
}

// ---- expanding filters -------------------------------------------------------------------
// For output pairs j: A[j] (+)= sum over r < t of a[2r] * src[j + Dir*r] and B[j] (+)= the
// same over r < tb with b[2r] (tb is t or t - 1), each added in increasing r. A is the odd
// output of the pair when AOdd, else the even one; y holds the pairs interleaved.
template <int W, int U, int Dir, bool AOdd>
CASCADE_INLINE void up_block(const double* src, const double* a, const double* b, int t, int tb, bool first,
                             double* y) {
    using V = lanes::V<W>;
    V A[U], B[U];
    _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) {
        if (first) {
            A[u] = lanes::splat<W>(0.0);
            B[u] = lanes::splat<W>(0.0);
        } else if constexpr (AOdd) {
            lanes::load_pairs<W>(y + 2 * u * W, B[u], A[u]);
        } else {
            lanes::load_pairs<W>(y + 2 * u * W, A[u], B[u]);
        }
    }
    for (int r = 0; r < tb; ++r) {
        const V ca = lanes::splat<W>(a[2 * r]);
        const V cb = lanes::splat<W>(b[2 * r]);
        _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) {
            const V v = lanes::load<W>(src + Dir * r + u * W);
            A[u] += ca * v;
            B[u] += cb * v;
        }
    }
    for (int r = tb; r < t; ++r) {
        const V ca = lanes::splat<W>(a[2 * r]);
        _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) A[u] += ca * lanes::load<W>(src + Dir * r + u * W);
    }
    _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) {
        if constexpr (AOdd) lanes::store_pairs<W>(y + 2 * u * W, B[u], A[u]);
        else lanes::store_pairs<W>(y + 2 * u * W, A[u], B[u]);
    }
}

// up_block over count output pairs: blocks of U vectors of W, then single vectors, then the
// rest with narrower ones.
template <int W, int U, int Dir, bool AOdd>
CASCADE_INLINE void up_run(const double* src, const double* a, const double* b, int t, int tb, int count, bool first,
                           double* y) {
    int j = 0;
    if constexpr (U > 1) {
        for (; j + U * W <= count; j += U * W) up_block<W, U, Dir, AOdd>(src + j, a, b, t, tb, first, y + 2 * j);
    }
    for (; j + W <= count; j += W) up_block<W, 1, Dir, AOdd>(src + j, a, b, t, tb, first, y + 2 * j);
    if constexpr (W > 1) {
        if (j < count) up_run<W / 2, 1, Dir, AOdd>(src + j, a, b, t, tb, count - j, first, y + 2 * j);
    }
}

// y[2i] = sum_{k < ceil(m/2)} h[2k] c[(i - k) mod n], y[2i + 1] = sum_{k < m/2} h[2k + 1] c[(i - k) mod n].
// The vectors an expanding block keeps in flight (its loads are unaligned too, but here every
// path does best at its own width).
constexpr int kExpandVectors = 4;

template <int W, int CW = W, int U = kExpandVectors>
CASCADE_INLINE void uplo_body(const double* c, int n, const double* h, int m, double* y) {
    if (n <= 0) return;
    if (m <= 0) {
        for (int i = 0; i < 2 * n; ++i) y[i] = 0.0;
        return;
    }
    const int even_taps = (m + 1) / 2, odd_taps = m / 2;
    alignas(64) double A[kChunk + kTapBlock];
    for (int k0 = 0; k0 < even_taps; k0 += kTapBlock) {
        const int t = min_of(kTapBlock, even_taps - k0);
        const int tb = min_of(t, odd_taps - k0);
        for (int i0 = 0; i0 < n; i0 += kChunk) {
            const int count = min_of(kChunk, n - i0);
            // Pair k0 + r meets c[i0 + j - k0 - r] = window[j + t - 1 - r], the window from i0 - k0 - t + 1.
            const double* w = window(c, n, static_cast<long long>(i0) - (k0 + t - 1), count + t - 1, A);
            up_run<CW, U, -1, false>(w + (t - 1), h + 2 * k0, h + 2 * k0 + 1, t, tb, count, k0 == 0, y + 2 * i0);
        }
    }
}

// y[2i + 1] = sum_{k < ceil(m/2)} g[2k] d[(i + k) mod n], y[2i] = sum_{k < m/2} g[2k + 1] d[(i + k) mod n].
template <int W, int CW = W, int U = kExpandVectors>
CASCADE_INLINE void uphi_body(const double* d, int n, const double* g, int m, double* y) {
    if (n <= 0) return;
    if (m <= 0) {
        for (int i = 0; i < 2 * n; ++i) y[i] = 0.0;
        return;
    }
    const int even_taps = (m + 1) / 2, odd_taps = m / 2;
    alignas(64) double A[kChunk + kTapBlock];
    for (int k0 = 0; k0 < even_taps; k0 += kTapBlock) {
        const int t = min_of(kTapBlock, even_taps - k0);
        const int tb = min_of(t, odd_taps - k0);
        for (int i0 = 0; i0 < n; i0 += kChunk) {
            const int count = min_of(kChunk, n - i0);
            // Pair k0 + r meets d[i0 + j + k0 + r] = window[j + r], the window from i0 + k0.
            const double* w = window(d, n, static_cast<long long>(i0) + k0, count + t - 1, A);
            up_run<CW, U, 1, true>(w, g + 2 * k0, g + 2 * k0 + 1, t, tb, count, k0 == 0, y + 2 * i0);
        }
    }
}

// ---- one synthesis step, both halves at once ---------------------------------------------
// Whether synthesis_body takes a filter of m taps (its sums must fit one tap block).
CASCADE_INLINE bool synthesis_fits(int m) { return (m + 1) / 2 <= kTapBlock; }

template <int W, int U, bool Stream>
CASCADE_INLINE void synthesis_block(const double* cw, const double* dw, const double* h, const double* g, int te,
                                    int to, double* y) {
    using V = lanes::V<W>;
    V le[U], lo[U], he[U], ho[U];
    _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) le[u] = lo[u] = he[u] = ho[u] = lanes::splat<W>(0.0);
    for (int r = 0; r < to; ++r) {
        const V h0 = lanes::splat<W>(h[2 * r]), h1 = lanes::splat<W>(h[2 * r + 1]);
        const V g0 = lanes::splat<W>(g[2 * r]), g1 = lanes::splat<W>(g[2 * r + 1]);
        _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) {
            const V vc = lanes::load<W>(cw - r + u * W);
            const V vd = lanes::load<W>(dw + r + u * W);
            le[u] += h0 * vc;
            lo[u] += h1 * vc;
            ho[u] += g0 * vd;
            he[u] += g1 * vd;
        }
    }
    for (int r = to; r < te; ++r) {
        const V h0 = lanes::splat<W>(h[2 * r]), g0 = lanes::splat<W>(g[2 * r]);
        _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) {
            le[u] += h0 * lanes::load<W>(cw - r + u * W);
            ho[u] += g0 * lanes::load<W>(dw + r + u * W);
        }
    }
    _Pragma("GCC unroll 8") for (int u = 0; u < U; ++u) {
        if constexpr (Stream) lanes::stream_pairs<W>(y + 2 * u * W, le[u] + he[u], lo[u] + ho[u]);
        else lanes::store_pairs<W>(y + 2 * u * W, le[u] + he[u], lo[u] + ho[u]);
    }
}

template <int W, int U, bool Stream>
CASCADE_INLINE void synthesis_run(const double* cw, const double* dw, const double* h, const double* g, int te, int to,
                                  int count, double* y) {
    int j = 0;
    if constexpr (U > 1) {
        for (; j + U * W <= count; j += U * W) synthesis_block<W, U, Stream>(cw + j, dw + j, h, g, te, to, y + 2 * j);
    }
    for (; j + W <= count; j += W) synthesis_block<W, 1, Stream>(cw + j, dw + j, h, g, te, to, y + 2 * j);
    if constexpr (W > 1) {
        if (j < count) synthesis_run<W / 2, 1, Stream>(cw + j, dw + j, h, g, te, to, count - j, y + 2 * j);
    }
}

// Pairs begin .. end - 1 of the synthesis below.
template <int CW, int U, bool Stream>
CASCADE_INLINE void synthesis_pairs(const double* c, const double* d, int n, const double* h, const double* g, int m,
                                    int begin, int end, double* y) {
    const int te = (m + 1) / 2, to = m / 2;
    alignas(64) double Ac[kChunk + kTapBlock];
    alignas(64) double Ad[kChunk + kTapBlock];
    for (int i0 = begin; i0 < end; i0 += kChunk) {
        const int count = min_of(kChunk, end - i0);
        const double* cw = window(c, n, static_cast<long long>(i0) - (te - 1), count + te - 1, Ac);
        const double* dw = window(d, n, i0, count + te - 1, Ad);
        synthesis_run<CW, U, Stream>(cw + (te - 1), dw, h, g, te, to, count, y + 2 * i0);
    }
}

// Pairs begin .. end - 1 of synthesis_body (outputs 2·begin .. 2·end - 1 of y, in place in y):
// with stream, the results from the first pair of the range that starts a line on go around
// the caches. Requires synthesis_fits(m), 0 <= begin, end <= n.
template <int W, int CW = W, int U = (W == 8 ? 4 : 2)>
CASCADE_INLINE void synthesis_range(const double* c, const double* d, int n, const double* h, const double* g, int m,
                                    int begin, int end, double* y, bool stream) {
    if (end <= begin) return;
    if (m <= 0) {
        for (int i = 2 * begin; i < 2 * end; ++i) y[i] = 0.0;
        return;
    }
    int first = end;  // the first pair that starts a line, when streaming
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(y + 2 * static_cast<long long>(begin));
    if (stream && CW > 1 && at % (2 * sizeof(double)) == 0) {
        first = begin + min_of(end - begin, static_cast<int>((64 - at % 64) % 64 / (2 * sizeof(double))));
    }
    synthesis_pairs<CW, U, false>(c, d, n, h, g, m, begin, first, y);
    if (first < end) {
        synthesis_pairs<CW, U, true>(c, d, n, h, g, m, first, end, y);
        lanes::stream_fence();
    }
}

// y[j] = uplo(c, n, h, m)[j] + uphi(d, n, g, m)[j] for j < 2n, each half summed in full first,
// as adddouble would add them; y must not overlap c or d. Requires synthesis_fits(m). With
// stream, the results from the first whole line of y on go around the caches.
template <int W, int CW = W, int U = (W == 8 ? 4 : 2)>
CASCADE_INLINE void synthesis_body(const double* c, const double* d, int n, const double* h, const double* g, int m,
                                   double* y, bool stream) {
    if (n <= 0) return;
    synthesis_range<W, CW, U>(c, d, n, h, g, m, 0, n, y, stream);
}

}  // namespace windows
}  // namespace periodic
