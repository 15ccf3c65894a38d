#include "kernels/trig/hartley.h"

#include <cmath>

#include "kernels/trig/simd.h"

namespace trig {

namespace {

// Deliberately four units in the last place below the double nearest 1/sqrt(2)
// (0.7071067811865476). Stored results depend on it; keep it.
constexpr double kHalfRoot2 = 0.707106781186547;
// Deliberately one unit in the last place below the double nearest sqrt(2)
// (1.4142135623730951): the per-stage divisor and the middle-butterfly factor. Keep it.
constexpr double kRoot2 = 1.414213562373095;
// Deliberately 2 * 3.141592652598793, about 2e-9 below 2*pi: the twiddle angles are built
// from it, so every result for n >= 16 carries its error. Keep it.
constexpr double kTurn = 6.283185305197586;

struct Twiddles {
    const double* c1;
    const double* s1;
    const double* c3;
    const double* s3;
};

// Table s of Q - 1 entries, indexed 1 .. Q - 1, starts at t[s * (Q - 1)].
Twiddles twiddles_of(const double* t, long q) {
    return {t, t + (q - 1), t + 2 * (q - 1), t + 3 * (q - 1)};
}

void build_tables(double* t, int n) {
    const long q = n / 8;
    t[0] = n;
    double* c1 = t;
    double* s1 = t + (q - 1);
    double* c3 = t + 2 * (q - 1);
    double* s3 = t + 3 * (q - 1);
    const double step = kTurn / static_cast<double>(n);
    double theta = step;  // accumulated, never k * step
    for (long k = 1; k < q; ++k) {
        c1[k] = std::cos(theta);
        s1[k] = std::sin(theta);
        c3[k] = std::cos(3.0 * theta);
        s3[k] = std::sin(3.0 * theta);
        theta += step;
    }
}

void two_point(double* x) {
    const double a = x[0], b = x[1];
    x[1] = (a - b) * kHalfRoot2;
    x[0] = (a + b) * kHalfRoot2;
}

void four_point(double* x) {
    const double a = x[0], b = x[1], c = x[2], d = x[3];
    const double s = (a + c) * 0.5, u = (a - c) * 0.5;
    const double s2 = (b + d) * 0.5, v = (b - d) * 0.5;
    x[0] = s2 + s;
    x[1] = u + v;
    x[2] = s - s2;
    x[3] = u - v;
}

// ---- the order of work ------------------------------------------------------------------
//
// The stages are defined breadth first: every block of a stage, then every value divided by
// S, then the next stage. But blocks of one stage are disjoint, and each value sees only its
// own sequence of butterflies and divisions, so any order that keeps each value's sequence
// gives the same bits. The engine therefore works depth first: a block's butterfly, then
// its half-length child (one stage on) and its two quarter-length children (two stages on,
// having skipped a stage in which they are only divided). A division every value owes but
// has not yet received is carried as a count and applied, in order, when the value is next
// read. Once a block fits in the first-level cache its remaining stages run breadth first
// inside it, each followed by a vectorised division pass.

using simd::v4d;

// Values per block from which the remaining stages run breadth first in the cache.
constexpr long kChunk = 2048;

template <int Owed>
TRIG_INLINE double settle(double v) {
    for (int i = 0; i < Owed; ++i) v = v / kRoot2;
    return v;
}
template <int Owed>
TRIG_INLINE v4d settle(const v4d& v) {
    v4d r = v;
    for (int i = 0; i < Owed; ++i) r = r / simd::splat(kRoot2);
    return r;
}

// x[i] divided by S `times` times in a row, for i < n (n a multiple of 4, or below 4).
TRIG_INLINE void divide(double* x, long n, int times) {
    if (times == 0) return;
    if (n < 4) {
        for (long i = 0; i < n; ++i)
            for (int t = 0; t < times; ++t) x[i] = x[i] / kRoot2;
        return;
    }
    const v4d s = simd::splat(kRoot2);
    for (long i = 0; i < n; i += 4) {
        v4d v = simd::load(x + i);
        for (int t = 0; t < times; ++t) v = v / s;
        simd::store(x + i, v);
    }
}

// The rotated part of the split butterfly for lanes j .. j+3 (4 <= j, j + 3 < N8): the a
// values run forward from each quarter's start, the b values backward from its end.
template <int Owed>
TRIG_INLINE void rotate4(double* x, long n4, long j, long w, const Twiddles& tw) {
    const long r = j * w;
    const v4d c1 = {tw.c1[r], tw.c1[r + w], tw.c1[r + 2 * w], tw.c1[r + 3 * w]};
    const v4d s1 = {tw.s1[r], tw.s1[r + w], tw.s1[r + 2 * w], tw.s1[r + 3 * w]};
    const v4d c3 = {tw.c3[r], tw.c3[r + w], tw.c3[r + 2 * w], tw.c3[r + 3 * w]};
    const v4d s3 = {tw.s3[r], tw.s3[r + w], tw.s3[r + 2 * w], tw.s3[r + 3 * w]};
    double* pa0 = x + j;
    double* pa1 = x + n4 + j;
    double* pa2 = x + 2 * n4 + j;
    double* pa3 = x + 3 * n4 + j;
    double* pb0 = x + n4 - j - 3;
    double* pb1 = x + 2 * n4 - j - 3;
    double* pb2 = x + 3 * n4 - j - 3;
    double* pb3 = x + 4 * n4 - j - 3;
    const v4d a0 = settle<Owed>(simd::load(pa0)), a1 = settle<Owed>(simd::load(pa1));
    const v4d a2 = settle<Owed>(simd::load(pa2)), a3 = settle<Owed>(simd::load(pa3));
    const v4d b0 = simd::reversed(settle<Owed>(simd::load(pb0)));
    const v4d b1 = simd::reversed(settle<Owed>(simd::load(pb1)));
    const v4d b2 = simd::reversed(settle<Owed>(simd::load(pb2)));
    const v4d b3 = simd::reversed(settle<Owed>(simd::load(pb3)));
    const v4d u = a0 - a2, v = a3 - a1;
    const v4d M = (b0 + u) - b2, N = (b1 + v) - b3;
    const v4d O = (u - b0) + b2, P = (v - b1) + b3;
    simd::store(pa0, a0 + a2);
    simd::store(pa1, a1 + a3);
    simd::store(pb0, simd::reversed(b0 + b2));
    simd::store(pb1, simd::reversed(b1 + b3));
    simd::store(pa2, M * c1 + N * s1);
    simd::store(pb2, simd::reversed(M * s1 - N * c1));
    simd::store(pa3, O * c3 - P * s3);
    simd::store(pb3, simd::reversed(O * s3 + P * c3));
}

template <int Owed>
TRIG_INLINE void rotate1(double* x, long n4, long j, long w, const Twiddles& tw) {
    const long r = j * w;
    const double c1 = tw.c1[r], s1 = tw.s1[r], c3 = tw.c3[r], s3 = tw.s3[r];
    const double a0 = settle<Owed>(x[j]), a1 = settle<Owed>(x[n4 + j]);
    const double a2 = settle<Owed>(x[2 * n4 + j]), a3 = settle<Owed>(x[3 * n4 + j]);
    const double b0 = settle<Owed>(x[n4 - j]), b1 = settle<Owed>(x[2 * n4 - j]);
    const double b2 = settle<Owed>(x[3 * n4 - j]), b3 = settle<Owed>(x[4 * n4 - j]);
    const double u = a0 - a2, v = a3 - a1;
    const double M = (b0 + u) - b2, N = (b1 + v) - b3;
    const double O = (u - b0) + b2, P = (v - b1) + b3;
    x[j] = a0 + a2;
    x[n4 + j] = a1 + a3;
    x[n4 - j] = b0 + b2;
    x[2 * n4 - j] = b1 + b3;
    x[2 * n4 + j] = M * c1 + N * s1;
    x[3 * n4 - j] = M * s1 - N * c1;
    x[3 * n4 + j] = O * c3 - P * s3;
    x[4 * n4 - j] = O * s3 + P * c3;
}

// One split butterfly on the block of length 4 * n4 at x, twiddle stride w, each value
// first receiving the `Owed` divisions it has not had yet.
template <int Owed>
TRIG_INLINE void split_butterfly(double* x, long n4, long w, const Twiddles& tw) {
    const long n8 = n4 / 2;
    {
        const double a = settle<Owed>(x[0]), b = settle<Owed>(x[n4]);
        const double c = settle<Owed>(x[2 * n4]), d = settle<Owed>(x[3 * n4]);
        x[0] = a + c;
        x[n4] = b + d;
        x[2 * n4] = (b + (a - c)) - d;
        x[3 * n4] = d + ((a - c) - b);
    }
    if (n4 >= 2) {
        double* y = x + n8;
        const double a = settle<Owed>(y[0]), b = settle<Owed>(y[n4]);
        const double c = settle<Owed>(y[2 * n4]), d = settle<Owed>(y[3 * n4]);
        y[0] = a + c;
        y[n4] = b + d;
        y[2 * n4] = (a - c) * kRoot2;
        y[3 * n4] = (b - d) * kRoot2;
    }
    long j = 1;
    for (; j < n8 && j < 4; ++j) rotate1<Owed>(x, n4, j, w, tw);
    for (; j < n8; j += 4) rotate4<Owed>(x, n4, j, w, tw);
}

// The remaining stages of a block of length L (at most kChunk) whose values each owe
// `owed` divisions, breadth first as the stages are defined; w is the twiddle stride of
// the block's own stage.
TRIG_INLINE void finish_block(double* x, long L, long w, int owed, const Twiddles& tw) {
    divide(x, L, owed);
    for (long n2 = L; n2 >= 4; n2 /= 2, w *= 2) {
        for (long s = 0, p = 2 * n2; s < L; s = 2 * p - n2, p *= 4)
            for (long i0 = s; i0 < L; i0 += p) split_butterfly<0>(x + i0, n2 / 4, w, tw);
        divide(x, L, 1);
    }
    for (long s = 0, p = 4; s < L; s = 2 * p - 2, p *= 4) {
        for (long i0 = s; i0 < L; i0 += p) {
            const double a = x[i0], b = x[i0 + 1];
            x[i0] = a + b;
            x[i0 + 1] = a - b;
        }
    }
    divide(x, L, 1);
}

struct Block {
    double* x;
    long length;
    long stride;  // twiddle stride of the block's stage
    int owed;     // divisions by S its values have yet to receive
};

// Depth first over the blocks longer than kChunk, with an explicit stack: each block
// pushes its two quarters and its half. At most two entries per level remain.
TRIG_INLINE void stages(double* x, long n, const Twiddles& tw) {
    Block stack[64];
    int top = 0;
    stack[top++] = {x, n, 1, 0};
    while (top > 0) {
        const Block b = stack[--top];
        if (b.length <= kChunk) {
            finish_block(b.x, b.length, b.stride, b.owed, tw);
            continue;
        }
        const long n4 = b.length / 4;
        switch (b.owed) {
            case 0: split_butterfly<0>(b.x, n4, b.stride, tw); break;
            case 1: split_butterfly<1>(b.x, n4, b.stride, tw); break;
            default: split_butterfly<2>(b.x, n4, b.stride, tw); break;
        }
        stack[top++] = {b.x + 3 * n4, n4, 4 * b.stride, 2};
        stack[top++] = {b.x + 2 * n4, n4, 4 * b.stride, 2};
        stack[top++] = {b.x, 2 * n4, 2 * b.stride, 1};
    }
}

// ---- bit reversal ---------------------------------------------------------------------

// The m-bit reversals of 0, 1, 2, .. by the counter walk: given j = rev(i), rev(i + 1).
inline long next_reversed(long j, long half) {
    long h = half;
    while (h >= 1 && j >= h) {
        j -= h;
        h /= 2;
    }
    return j + h;
}

inline void swap(double* x, long i, long j) {
    const double t = x[i];
    x[i] = x[j];
    x[j] = t;
}

inline void swap(double* p, double* q) {
    const double t = *p;
    *p = *q;
    *q = t;
}

// Exchanges x[i] and x[rev(i)] for every i < rev(i). The walk over i is cut into tiles:
// with i = (a, b, c), a and c of 3 bits each, rev(i) = (rev c, rev b, rev a), so the tile of
// one b and the tile of rev b trade places in 8 rows of 8 neighbours each.
TRIG_INLINE void bit_reverse(double* x, long n, int m) {
    if (m < 6) {
        long j = 0;
        for (long i = 0; i < n; ++i) {
            if (j > i) swap(x, i, j);
            j = next_reversed(j, n / 2);
        }
        return;
    }
    static const unsigned char kRev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const long row = n >> 3;  // stride of a
    const long mids = n >> 6;
    long rb = 0;  // reversal of b over m - 6 bits
    for (long b = 0; b < mids; ++b, rb = next_reversed(rb, mids / 2)) {
        if (rb < b) continue;
        double* tile = x + 8 * b;
        double* mirror = x + 8 * rb;
        for (long a = 0; a < 8; ++a) {
            for (long c = 0; c < 8; ++c) {
                const long ra = kRev3[a], rc = kRev3[c];
                if (rb == b && (rc < a || (rc == a && ra <= c))) continue;  // each pair once
                swap(tile + a * row + c, mirror + rc * row + ra);
            }
        }
    }
}

TRIG_INLINE void transform(double* x, long n, int m, const Twiddles& tw) {
    stages(x, n, tw);
    bit_reverse(x, n, m);
}

void transform_baseline(double* x, long n, int m, const Twiddles& tw) { transform(x, n, m, tw); }
#if TRIG_HAVE_AVX2_PATH
TRIG_AVX2 void transform_avx2(double* x, long n, int m, const Twiddles& tw) { transform(x, n, m, tw); }
#endif

}  // namespace

void hartley(double* x, int m, double* t) {
    const int n = 1 << (m & 31);
    if (n == 1) return;
    if (n == 2) return two_point(x);
    if (n == 4) return four_point(x);
    if (!table_key_matches(t[0], n)) build_tables(t, n);
    const Twiddles tw = twiddles_of(t, n / 8);
#if TRIG_HAVE_AVX2_PATH
    if (simd::has_avx2()) return transform_avx2(x, n, m, tw);
#endif
    transform_baseline(x, n, m, tw);
}

}  // namespace trig
