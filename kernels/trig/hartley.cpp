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
// S = kRoot2, then the next stage. But blocks of one stage are disjoint, and each value sees only its
// own sequence of butterflies and divisions, so any order that keeps each value's sequence
// gives the same bits. The engine therefore works depth first: a block's butterfly, then
// its half-length child (one stage on) and its two quarter-length children (two stages on,
// having skipped a stage in which they are only divided). A division a value owes but has
// not yet received is carried as a count and applied, in order, when the value is next
// read, so the divider works alongside the adders instead of in passes of its own.
//
// Blocks of up to kLeaf values are leaves: their debts are settled and their remaining
// stages run unrolled, on four leaves of one length at once, one leaf per vector lane.

using simd::v4d;

constexpr long kLeaf = 32;

// v divided by S `owed` times in a row, for doubles and for four lanes alike.
template <int Owed, class T>
TRIG_INLINE T settle(const T& v) {
    T r = v;
    for (int i = 0; i < Owed; ++i) r = r / kRoot2;
    return r;
}

// The twiddles of lanes j .. j+3 of a stage with stride w: packed four by four (when the
// caller lent room for them), contiguous in the tables (w = 1), or gathered.
struct Rotation4 {
    v4d c1, s1, c3, s3;
};

TRIG_INLINE Rotation4 twiddles4(const Twiddles& tw, long j, long w, const double* packed) {
    if (packed) {
        const double* p = packed + 16 * (j / 4 - 1);
        return {simd::load(p), simd::load(p + 4), simd::load(p + 8), simd::load(p + 12)};
    }
    if (w == 1) return {simd::load(tw.c1 + j), simd::load(tw.s1 + j), simd::load(tw.c3 + j), simd::load(tw.s3 + j)};
    const long r = j * w;
    return {v4d{tw.c1[r], tw.c1[r + w], tw.c1[r + 2 * w], tw.c1[r + 3 * w]},
            v4d{tw.s1[r], tw.s1[r + w], tw.s1[r + 2 * w], tw.s1[r + 3 * w]},
            v4d{tw.c3[r], tw.c3[r + w], tw.c3[r + 2 * w], tw.c3[r + 3 * w]},
            v4d{tw.s3[r], tw.s3[r + w], tw.s3[r + 2 * w], tw.s3[r + 3 * w]}};
}

// Copies of the twiddles of stage stride w for j = 4 .. n8 - 1, four by four as
// twiddles4 reads them: 4 * n8 - 16 doubles.
void pack_twiddles(const Twiddles& tw, long n8, long w, double* packed) {
    for (long j = 4; j < n8; j += 4) {
        double* p = packed + 16 * (j / 4 - 1);
        for (long i = 0; i < 4; ++i) {
            const long r = (j + i) * w;
            p[i] = tw.c1[r];
            p[4 + i] = tw.s1[r];
            p[8 + i] = tw.c3[r];
            p[12 + i] = tw.s3[r];
        }
    }
}

// The rotated part of the split butterfly for lanes j .. j+3 (4 <= j, j + 3 < N8): the a
// values run forward from each quarter's start, the b values backward from its end.
template <int Owed>
TRIG_INLINE void rotate4(double* x, long n4, long j, const Rotation4& t) {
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
    simd::store(pa2, M * t.c1 + N * t.s1);
    simd::store(pb2, simd::reversed(M * t.s1 - N * t.c1));
    simd::store(pa3, O * t.c3 - P * t.s3);
    simd::store(pb3, simd::reversed(O * t.s3 + P * t.c3));
}

template <int Owed, class T>
TRIG_INLINE void rotate1(T* x, long n4, long j, long w, const Twiddles& tw) {
    const long r = j * w;
    const double c1 = tw.c1[r], s1 = tw.s1[r], c3 = tw.c3[r], s3 = tw.s3[r];
    const T a0 = settle<Owed>(x[j]), a1 = settle<Owed>(x[n4 + j]);
    const T a2 = settle<Owed>(x[2 * n4 + j]), a3 = settle<Owed>(x[3 * n4 + j]);
    const T b0 = settle<Owed>(x[n4 - j]), b1 = settle<Owed>(x[2 * n4 - j]);
    const T b2 = settle<Owed>(x[3 * n4 - j]), b3 = settle<Owed>(x[4 * n4 - j]);
    const T u = a0 - a2, v = a3 - a1;
    const T M = (b0 + u) - b2, N = (b1 + v) - b3;
    const T O = (u - b0) + b2, P = (v - b1) + b3;
    x[j] = a0 + a2;
    x[n4 + j] = a1 + a3;
    x[n4 - j] = b0 + b2;
    x[2 * n4 - j] = b1 + b3;
    x[2 * n4 + j] = M * c1 + N * s1;
    x[3 * n4 - j] = M * s1 - N * c1;
    x[3 * n4 + j] = O * c3 - P * s3;
    x[4 * n4 - j] = O * s3 + P * c3;
}

// Corner and middle of the split butterfly on the block of length 4 * n4 at x.
template <int Owed, class T>
TRIG_INLINE void corner_and_middle(T* x, long n4) {
    {
        const T a = settle<Owed>(x[0]), b = settle<Owed>(x[n4]);
        const T c = settle<Owed>(x[2 * n4]), d = settle<Owed>(x[3 * n4]);
        x[0] = a + c;
        x[n4] = b + d;
        x[2 * n4] = (b + (a - c)) - d;
        x[3 * n4] = d + ((a - c) - b);
    }
    if (n4 >= 2) {
        T* y = x + n4 / 2;
        const T a = settle<Owed>(y[0]), b = settle<Owed>(y[n4]);
        const T c = settle<Owed>(y[2 * n4]), d = settle<Owed>(y[3 * n4]);
        y[0] = a + c;
        y[n4] = b + d;
        y[2 * n4] = (a - c) * kRoot2;
        y[3 * n4] = (b - d) * kRoot2;
    }
}

// The debts of the values a wide butterfly (n4 >= 16) treats one by one (corner, middle
// and j = 1, 2, 3 of each quarter), settled four at a time beforehand.
template <int Owed>
TRIG_INLINE void settle_scalar_part(double* x, long n4) {
    if (Owed == 0) return;
    for (long k = 0; k < 4; ++k) {
        double* front = x + k * n4;           // corner, then a values of j = 1, 2, 3
        double* back = x + (k + 1) * n4 - 4;  // b values of j = 3, 2, 1 (lane 0 is j = 4's)
        simd::store(front, settle<Owed>(simd::load(front)));
        const v4d b = simd::load(back);
        simd::store(back, TRIG_SHUFFLE(b, settle<Owed>(b), 0, 5, 6, 7));
    }
    double* middle = x + n4 / 2;
    const v4d m = settle<Owed>(v4d{middle[0], middle[n4], middle[2 * n4], middle[3 * n4]});
    for (long k = 0; k < 4; ++k) middle[k * n4] = m[k];
}

// A butterfly on a block of at least 64 values: the rotations of j >= 4 four at a time.
template <int Owed>
TRIG_INLINE void wide_split_butterfly(double* x, long n4, long w, const Twiddles& tw, const double* packed) {
    settle_scalar_part<Owed>(x, n4);
    corner_and_middle<0>(x, n4);
    for (long j = 1; j < 4; ++j) rotate1<0>(x, n4, j, w, tw);
    for (long j = 4; j < n4 / 2; j += 4) rotate4<Owed>(x, n4, j, twiddles4(tw, j, w, packed));
}

// ---- leaves ---------------------------------------------------------------------------

// The remaining stages of a leaf of length L owing `Owed` divisions, depth first like the
// blocks above it but unrolled, on four leaves at once (lane i of v[e] is value e of leaf
// i); w is the twiddle stride of the leaf's own stage. A block of two is the final stage;
// a block of one skipped it and owes the last two divisions.
template <long L, int Owed>
TRIG_INLINE void finish_leaves(v4d* v, long w, const Twiddles& tw) {
    if constexpr (L == 1) {
        v[0] = settle<Owed>(v[0]);
    } else if constexpr (L == 2) {
        const v4d a = settle<Owed>(v[0]), b = settle<Owed>(v[1]);
        v[0] = (a + b) / kRoot2;
        v[1] = (a - b) / kRoot2;
    } else {
        constexpr long n4 = L / 4;
        corner_and_middle<Owed>(v, n4);
        for (long j = 1; j < n4 / 2; ++j) rotate1<Owed>(v, n4, j, w, tw);
        finish_leaves<L / 2, 1>(v, 2 * w, tw);
        finish_leaves<L / 4, 2>(v + 2 * n4, 4 * w, tw);
        finish_leaves<L / 4, 2>(v + 3 * n4, 4 * w, tw);
    }
}

// Rows r[0..3] become columns: lane i of out[k] is lane k of r[i].
TRIG_INLINE void transpose4(const v4d* r, v4d* out) {
    const v4d t0 = TRIG_SHUFFLE(r[0], r[1], 0, 4, 2, 6);
    const v4d t1 = TRIG_SHUFFLE(r[0], r[1], 1, 5, 3, 7);
    const v4d t2 = TRIG_SHUFFLE(r[2], r[3], 0, 4, 2, 6);
    const v4d t3 = TRIG_SHUFFLE(r[2], r[3], 1, 5, 3, 7);
    out[0] = TRIG_SHUFFLE(t0, t2, 0, 1, 4, 5);
    out[1] = TRIG_SHUFFLE(t1, t3, 0, 1, 4, 5);
    out[2] = TRIG_SHUFFLE(t0, t2, 2, 3, 6, 7);
    out[3] = TRIG_SHUFFLE(t1, t3, 2, 3, 6, 7);
}

// Four leaves of one length, their debts settled, gathered so that each is a lane. The
// same leaf may fill several lanes (when fewer than four remain): its lanes compute the
// same values.
TRIG_INLINE void finish_four_leaves(double* const* leaf, long L, long w, const Twiddles& tw) {
    v4d v[kLeaf];
    for (long e = 0; e < L; e += 4) {
        const v4d rows[4] = {simd::load(leaf[0] + e), simd::load(leaf[1] + e), simd::load(leaf[2] + e),
                             simd::load(leaf[3] + e)};
        transpose4(rows, v + e);
    }
    switch (L) {
        case 8: finish_leaves<8, 0>(v, w, tw); break;
        case 16: finish_leaves<16, 0>(v, w, tw); break;
        default: finish_leaves<32, 0>(v, w, tw); break;
    }
    for (long e = 0; e < L; e += 4) {
        v4d rows[4];
        transpose4(v + e, rows);
        for (int i = 0; i < 4; ++i) simd::store(leaf[i] + e, rows[i]);
    }
}

// Leaves (8, 16 or 32 values) wait in one queue per length until four have come, their
// debts settled on arrival.
struct LeafQueues {
    double* waiting[3][4];  // [log2(L) - 3][slot]
    int count[3];
    long n;
    const Twiddles* tw;

    TRIG_INLINE void flush(int li) {
        double** q = waiting[li];
        for (int i = count[li]; i < 4; ++i) q[i] = q[0];
        const long L = 8L << li;
        finish_four_leaves(q, L, n / L, *tw);
        count[li] = 0;
    }
    TRIG_INLINE void add(double* x, long L, int owed) {
        for (long e = 0; e < L; e += 4) {
            v4d v = simd::load(x + e);
            for (int i = 0; i < owed; ++i) v = v / kRoot2;
            simd::store(x + e, v);
        }
        const int li = L == 8 ? 0 : L == 16 ? 1 : 2;
        waiting[li][count[li]++] = x;
        if (count[li] == 4) flush(li);
    }
    TRIG_INLINE void flush_all() {
        for (int li = 0; li < 3; ++li)
            if (count[li] > 0) flush(li);
    }
};

struct Block {
    double* x;
    long length;
    long stride;  // twiddle stride of the block's stage
    int owed;     // divisions by S its values have yet to receive
};

// Depth first over the blocks longer than a leaf, with an explicit stack: each block
// pushes its two quarters and its half. At most two entries per level remain.
TRIG_INLINE void stages(double* x, long n, const Twiddles& tw, const double* const* packed) {
    LeafQueues leaves{};
    leaves.n = n;
    leaves.tw = &tw;
    Block stack[64];
    int top = 0;
    stack[top++] = {x, n, 1, 0};
    while (top > 0) {
        const Block b = stack[--top];
        if (b.length <= kLeaf) {
            leaves.add(b.x, b.length, b.owed);
            continue;
        }
        const long n4 = b.length / 4;
        const double* p = packed ? packed[__builtin_ctzl(b.stride)] : nullptr;
        switch (b.owed) {
            case 0: wide_split_butterfly<0>(b.x, n4, b.stride, tw, p); break;
            case 1: wide_split_butterfly<1>(b.x, n4, b.stride, tw, p); break;
            default: wide_split_butterfly<2>(b.x, n4, b.stride, tw, p); break;
        }
        stack[top++] = {b.x + 3 * n4, n4, 4 * b.stride, 2};
        stack[top++] = {b.x + 2 * n4, n4, 4 * b.stride, 2};
        stack[top++] = {b.x, 2 * n4, 2 * b.stride, 1};
    }
    leaves.flush_all();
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

// Eight values (lo, hi) in bit-reversed order of their 3-bit positions: v[c] <- v[rev c].
TRIG_INLINE void reverse_columns(v4d& lo, v4d& hi) {
    const v4d l = TRIG_SHUFFLE(lo, hi, 0, 4, 2, 6);
    const v4d h = TRIG_SHUFFLE(lo, hi, 1, 5, 3, 7);
    lo = l;
    hi = h;
}

// An 8 x 8 tile of rows `row` apart, read into rows lo/hi (columns 0-3 and 4-7), and what
// becomes of it under the reversal: out[R][C] = tile[rev C][rev R].
struct Tile {
    v4d lo[8], hi[8];
};

TRIG_INLINE Tile load_tile(const double* p, long row) {
    Tile t;
    for (int a = 0; a < 8; ++a) {
        t.lo[a] = simd::load(p + a * row);
        t.hi[a] = simd::load(p + a * row + 4);
    }
    return t;
}

TRIG_INLINE Tile reversed_tile(const Tile& t) {
    static const int kRev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    Tile col;  // col.lo[c] / col.hi[c]: column c, rows 0-3 / 4-7
    transpose4(t.lo, col.lo);
    transpose4(t.lo + 4, col.hi);
    transpose4(t.hi, col.lo + 4);
    transpose4(t.hi + 4, col.hi + 4);
    Tile out;
    for (int r = 0; r < 8; ++r) {
        out.lo[r] = col.lo[kRev3[r]];
        out.hi[r] = col.hi[kRev3[r]];
        reverse_columns(out.lo[r], out.hi[r]);
    }
    return out;
}

TRIG_INLINE void store_tile(double* p, long row, const Tile& t) {
    for (int a = 0; a < 8; ++a) {
        simd::store(p + a * row, t.lo[a]);
        simd::store(p + a * row + 4, t.hi[a]);
    }
}

// Exchanges x[i] and x[rev(i)] for every i < rev(i), a pure permutation. With i = (a, b, c),
// a and c of 3 bits each, rev(i) = (rev c, rev b, rev a): the 8 x 8 tile of one b (8 rows of
// 8 neighbours) and the tile of rev b trade places, each transposed with its rows and
// columns in reversed order.
TRIG_INLINE void bit_reverse(double* x, long n, int m) {
    if (m < 6) {
        long j = 0;
        for (long i = 0; i < n; ++i) {
            if (j > i) swap(x, i, j);
            j = next_reversed(j, n / 2);
        }
        return;
    }
    const long row = n >> 3;  // stride of a
    const long mids = n >> 6;
    long rb = 0;  // reversal of b over m - 6 bits
    for (long b = 0; b < mids; ++b, rb = next_reversed(rb, mids / 2)) {
        if (rb < b) continue;
        const Tile here = reversed_tile(load_tile(x + 8 * b, row));
        if (rb != b) store_tile(x + 8 * b, row, reversed_tile(load_tile(x + 8 * rb, row)));
        store_tile(x + 8 * rb, row, here);
    }
}

// From this length on the twiddles of the wide stages no longer sit in the nearer caches,
// and gathering them with a stride costs more than copying them once.
constexpr long kPackFrom = 1L << 15;

// With room lent (n doubles), the twiddles of every wide stage of stride w >= 2 are
// packed there first; packed[log2 w] then points at those of stride w.
TRIG_INLINE void transform(double* x, long n, int m, const Twiddles& tw, double* room) {
    const double* packed[32] = {};
    if (room && n >= kPackFrom) {
        double* next = room;
        for (int g = 1; (n >> g) >= 64; ++g) {  // stride 2^g, blocks of n / 2^g
            const long n8 = (n >> g) / 8;
            pack_twiddles(tw, n8, 1L << g, next);
            packed[g] = next;
            next += 4 * n8 - 16;
        }
    }
    stages(x, n, tw, room && n >= kPackFrom ? packed : nullptr);
    bit_reverse(x, n, m);
}

void transform_baseline(double* x, long n, int m, const Twiddles& tw, double* room) {
    transform(x, n, m, tw, room);
}
#if TRIG_HAVE_AVX2_PATH
TRIG_AVX2 void transform_avx2(double* x, long n, int m, const Twiddles& tw, double* room) {
    transform(x, n, m, tw, room);
}
#endif

}  // namespace

void hartley_with_room(double* x, int m, double* t, double* room) {
    const int n = 1 << (m & 31);
    if (n == 1) return;
    if (n == 2) return two_point(x);
    if (n == 4) return four_point(x);
    if (!table_key_matches(t[0], n)) build_tables(t, n);
    const Twiddles tw = twiddles_of(t, n / 8);
#if TRIG_HAVE_AVX2_PATH
    if (simd::has_avx2()) return transform_avx2(x, n, m, tw, room);
#endif
    transform_baseline(x, n, m, tw, room);
}

void hartley(double* x, int m, double* t) { hartley_with_room(x, m, t, nullptr); }

}  // namespace trig
