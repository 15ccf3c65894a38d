#include "kernels/trig/hartley.h"

#include <cmath>
#include <utility>

#include "kernels/parallel/pool.h"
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
// S = kRoot2, then the next stage. But blocks of one stage are disjoint, and each value sees
// only its own sequence of butterflies and divisions, so any order that keeps each value's
// sequence gives the same bits. The engine therefore works depth first: a block's butterfly, then
// its half-length child (one stage on) and its two quarter-length children (two stages on,
// having skipped a stage in which they are only divided). A division a value owes but has
// not yet received is carried as a count and applied, in order, when the value is next
// read, so the divider works alongside the adders instead of in passes of its own.
//
// Blocks of up to 8W values (W the vector width) are leaves: their debts are settled and
// their remaining stages run unrolled, on W leaves of one length at once, one leaf per
// vector lane.

using simd::vec;

template <int W>
constexpr long kLeaf = 8 * W;

// v divided by S `Owed` times in a row, for doubles and for W lanes alike.
template <int Owed, class T>
CASCADE_INLINE T settle(const T& v) {
    T r = v;
    for (int i = 0; i < Owed; ++i) r = r / kRoot2;
    return r;
}

// The twiddles of lanes j .. j+W-1 of a stage with stride w: packed (when the caller lent
// room for them), contiguous in the tables (w = 1), or gathered.
template <int W>
struct Rotation {
    vec<W> c1, s1, c3, s3;
};

template <int W>
CASCADE_INLINE Rotation<W> twiddles_at(const Twiddles& tw, long j, long w, const double* packed) {
    if (packed) {
        const double* p = packed + 4 * W * (j / W - 1);
        return {simd::load<W>(p), simd::load<W>(p + W), simd::load<W>(p + 2 * W), simd::load<W>(p + 3 * W)};
    }
    if (w == 1)
        return {simd::load<W>(tw.c1 + j), simd::load<W>(tw.s1 + j), simd::load<W>(tw.c3 + j),
                simd::load<W>(tw.s3 + j)};
    const long r = j * w;
    return {simd::gather<W>(tw.c1 + r, w), simd::gather<W>(tw.s1 + r, w), simd::gather<W>(tw.c3 + r, w),
            simd::gather<W>(tw.s3 + r, w)};
}

// Copies of the twiddles of stage stride w for j = W .. n8 - 1, W by W as twiddles_at
// reads them: 4 * n8 - 4W doubles.
template <int W>
CASCADE_INLINE void pack_twiddles(const Twiddles& tw, long n8, long w, double* packed) {
    for (long j = W; j < n8; j += W) {
        double* p = packed + 4 * W * (j / W - 1);
        for (long i = 0; i < W; ++i) {
            const long r = (j + i) * w;
            p[i] = tw.c1[r];
            p[W + i] = tw.s1[r];
            p[2 * W + i] = tw.c3[r];
            p[3 * W + i] = tw.s3[r];
        }
    }
}

// The rotated part of the split butterfly for lanes j .. j+W-1 (W <= j, j + W-1 < N8):
// the a values run forward from each quarter's start, the b values backward from its end.
template <int W, int Owed>
CASCADE_INLINE void rotate_lanes(double* x, long n4, long j, const Rotation<W>& t) {
    double* pa0 = x + j;
    double* pa1 = x + n4 + j;
    double* pa2 = x + 2 * n4 + j;
    double* pa3 = x + 3 * n4 + j;
    double* pb0 = x + n4 - j - (W - 1);
    double* pb1 = x + 2 * n4 - j - (W - 1);
    double* pb2 = x + 3 * n4 - j - (W - 1);
    double* pb3 = x + 4 * n4 - j - (W - 1);
    const vec<W> a0 = settle<Owed>(simd::load<W>(pa0)), a1 = settle<Owed>(simd::load<W>(pa1));
    const vec<W> a2 = settle<Owed>(simd::load<W>(pa2)), a3 = settle<Owed>(simd::load<W>(pa3));
    const vec<W> b0 = simd::reversed<W>(settle<Owed>(simd::load<W>(pb0)));
    const vec<W> b1 = simd::reversed<W>(settle<Owed>(simd::load<W>(pb1)));
    const vec<W> b2 = simd::reversed<W>(settle<Owed>(simd::load<W>(pb2)));
    const vec<W> b3 = simd::reversed<W>(settle<Owed>(simd::load<W>(pb3)));
    const vec<W> u = a0 - a2, vv = a3 - a1;
    const vec<W> M = (b0 + u) - b2, N = (b1 + vv) - b3;
    const vec<W> O = (u - b0) + b2, P = (vv - b1) + b3;
    simd::store<W>(pa0, a0 + a2);
    simd::store<W>(pa1, a1 + a3);
    simd::store<W>(pb0, simd::reversed<W>(b0 + b2));
    simd::store<W>(pb1, simd::reversed<W>(b1 + b3));
    simd::store<W>(pa2, M * t.c1 + N * t.s1);
    simd::store<W>(pb2, simd::reversed<W>(M * t.s1 - N * t.c1));
    simd::store<W>(pa3, O * t.c3 - P * t.s3);
    simd::store<W>(pb3, simd::reversed<W>(O * t.s3 + P * t.c3));
}

// One rotation, settling the debts of the values it reads: doubles, or W leaves in lanes.
template <int Owed, class T>
CASCADE_INLINE void rotate_one(T* x, long n4, long j, long w, const Twiddles& tw) {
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
CASCADE_INLINE void corner_and_middle(T* x, long n4) {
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

// The debts of the values a wide butterfly treats one by one (corner, middle and
// j = 1 .. W-1 of each quarter), settled beforehand.
template <int W, int Owed>
CASCADE_INLINE void settle_scalar_part(double* x, long n4) {
    if constexpr (Owed > 0) {
        for (int k = 0; k < 4; ++k) {
            double* front = x + k * n4;           // corner, then a values of j = 1 .. W-1
            double* back = x + (k + 1) * n4 - W;  // b values of j = W-1 .. 1 (lane 0 is j = W's)
            simd::store<W>(front, settle<Owed>(simd::load<W>(front)));
            const double kept = back[0];
            simd::store<W>(back, settle<Owed>(simd::load<W>(back)));
            back[0] = kept;
        }
        double* middle = x + n4 / 2;
        for (int k = 0; k < 4; ++k) {
            double m = middle[k * n4];
            for (int i = 0; i < Owed; ++i) m = m / kRoot2;
            middle[k * n4] = m;
        }
    }
}

// A butterfly on a block wider than a leaf: the rotations of j >= W, W at a time.
template <int W, int Owed>
CASCADE_INLINE void wide_split_butterfly(double* x, long n4, long w, const Twiddles& tw, const double* packed) {
    settle_scalar_part<W, Owed>(x, n4);
    corner_and_middle<0>(x, n4);
    for (long j = 1; j < W; ++j) rotate_one<0>(x, n4, j, w, tw);
    for (long j = W; j < n4 / 2; j += W) rotate_lanes<W, Owed>(x, n4, j, twiddles_at<W>(tw, j, w, packed));
}

// The part of that butterfly that rotates lanes j in [first, last) (multiples of W, last <=
// n4/2); the part holding j = 0 also takes the corner, the middle and j < W, settled as
// above. Parts are disjoint in what they read and write, and together they are the whole
// butterfly, each value by the same operations.
template <int W, int Owed>
CASCADE_INLINE void wide_split_butterfly_part(double* x, long n4, long w, const Twiddles& tw, const double* packed,
                                              long first, long last) {
    if (first == 0) {
        settle_scalar_part<W, Owed>(x, n4);
        corner_and_middle<0>(x, n4);
        for (long j = 1; j < W; ++j) rotate_one<0>(x, n4, j, w, tw);
        first = W;
    }
    for (long j = first; j < last; j += W) rotate_lanes<W, Owed>(x, n4, j, twiddles_at<W>(tw, j, w, packed));
}

// ---- leaves ---------------------------------------------------------------------------

// The remaining stages of a block of length L owing `Owed` divisions, depth first like
// the blocks above it but unrolled, on W leaves at once (lane i of v[e] is value e of leaf
// i); w is the twiddle stride of the block's own stage. A block of two is the final stage;
// a block of one skipped it and owes the last two divisions.
template <int W, long L, int Owed>
CASCADE_INLINE void finish_leaves(vec<W>* v, long w, const Twiddles& tw) {
    if constexpr (L == 1) {
        v[0] = settle<Owed>(v[0]);
    } else if constexpr (L == 2) {
        const vec<W> a = settle<Owed>(v[0]), b = settle<Owed>(v[1]);
        v[0] = (a + b) / kRoot2;
        v[1] = (a - b) / kRoot2;
    } else {
        constexpr long n4 = L / 4;
        corner_and_middle<Owed>(v, n4);
        for (long j = 1; j < n4 / 2; ++j) rotate_one<Owed>(v, n4, j, w, tw);
        finish_leaves<W, L / 2, 1>(v, 2 * w, tw);
        finish_leaves<W, L / 4, 2>(v + 2 * n4, 4 * w, tw);
        finish_leaves<W, L / 4, 2>(v + 3 * n4, 4 * w, tw);
    }
}

template <long L>
constexpr int kLog2 = L <= 1 ? 0 : 1 + kLog2<L / 2>;

// W leaves of one length, their debts settled, gathered so that each is a lane. The same
// leaf may fill several lanes (when fewer than W remain): its lanes compute the same values.
template <int W>
CASCADE_INLINE void finish_leaf_lanes(double* const* leaf, long L, long w, const Twiddles& tw) {
    vec<W> v[kLeaf<W>];
    for (long e = 0; e < L; e += W) {
        vec<W> rows[W];
        for (int i = 0; i < W; ++i) rows[i] = simd::load<W>(leaf[i] + e);
        simd::transpose<W>(rows, v + e);
    }
    switch (L) {
        case 8: finish_leaves<W, 8, 0>(v, w, tw); break;
        case 16: finish_leaves<W, 16, 0>(v, w, tw); break;
        case 32: if constexpr (kLeaf<W> >= 32) finish_leaves<W, 32, 0>(v, w, tw); break;
        default: if constexpr (kLeaf<W> >= 64) finish_leaves<W, 64, 0>(v, w, tw); break;
    }
    for (long e = 0; e < L; e += W) {
        vec<W> rows[W];
        simd::transpose<W>(v + e, rows);
        for (int i = 0; i < W; ++i) simd::store<W>(leaf[i] + e, rows[i]);
    }
}

// Leaves (8 .. 8W values) wait in one queue per length until W have come, their debts
// settled on arrival.
template <int W>
struct LeafQueues {
    static constexpr int kLengths = kLog2<kLeaf<W>> - 2;  // 8, 16, .., kLeaf
    double* waiting[kLengths][W];
    int count[kLengths];
    long n;
    const Twiddles* tw;

    CASCADE_INLINE void flush(int li) {
        double** q = waiting[li];
        for (int i = count[li]; i < W; ++i) q[i] = q[0];
        const long L = 8L << li;
        finish_leaf_lanes<W>(q, L, n / L, *tw);
        count[li] = 0;
    }
    CASCADE_INLINE void add(double* x, long L, int owed) {
        for (long e = 0; e < L; e += W) {
            vec<W> v = simd::load<W>(x + e);
            for (int i = 0; i < owed; ++i) v = v / kRoot2;
            simd::store<W>(x + e, v);
        }
        const int li = (L >= 16) + (L >= 32) + (L >= 64);
        waiting[li][count[li]++] = x;
        if (count[li] == W) flush(li);
    }
    CASCADE_INLINE void flush_all() {
        for (int li = 0; li < kLengths; ++li)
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
// From the block `root` on (the whole transform of n, or one block of it whose stages above
// are done).
template <int W>
CASCADE_INLINE void stages(const Block& root, long n, const Twiddles& tw, const double* const* packed) {
    LeafQueues<W> leaves{};
    leaves.n = n;
    leaves.tw = &tw;
    Block stack[64];
    int top = 0;
    stack[top++] = root;
    while (top > 0) {
        const Block b = stack[--top];
        if (b.length <= kLeaf<W>) {
            leaves.add(b.x, b.length, b.owed);
            continue;
        }
        const long n4 = b.length / 4;
        const double* p = packed ? packed[__builtin_ctzl(b.stride)] : nullptr;
        switch (b.owed) {
            case 0: wide_split_butterfly<W, 0>(b.x, n4, b.stride, tw, p); break;
            case 1: wide_split_butterfly<W, 1>(b.x, n4, b.stride, tw, p); break;
            default: wide_split_butterfly<W, 2>(b.x, n4, b.stride, tw, p); break;
        }
        stack[top++] = {b.x + 3 * n4, n4, 4 * b.stride, 2};
        stack[top++] = {b.x + 2 * n4, n4, 4 * b.stride, 2};
        stack[top++] = {b.x, 2 * n4, 2 * b.stride, 1};
    }
    leaves.flush_all();
}

// From this length on the twiddles of the wide stages no longer sit in the nearer caches,
// and gathering them with a stride costs more than copying them once.
constexpr long kPackFrom = 1L << 15;

// From this length on a transform shares its work out over the pool (measured: below it the
// hand-offs cost more than the threads save).
constexpr long kThreadsFrom = 1L << 16;

// With room lent (n doubles), the twiddles of every wide stage of stride w >= 2 are
// packed there first; packed[log2 w] then points at those of stride w.
template <int W>
CASCADE_INLINE bool pack_all(const Twiddles& tw, long n, double* room, const double** packed) {
    if (!room || n < kPackFrom) return false;
    double* next = room;
    for (int g = 1; (n >> g) > kLeaf<W>; ++g) {  // stride 2^g, blocks of n / 2^g
        const long n8 = (n >> g) / 8;
        pack_twiddles<W>(tw, n8, 1L << g, next);
        packed[g] = next;
        next += 4 * n8 - 4 * W;
    }
    return true;
}

template <int W>
CASCADE_INLINE void transform(double* x, int m, const double* t, double* room) {
    const long n = 1L << m;
    const Twiddles tw = twiddles_of(t, n / 8);
    const double* packed[32] = {};
    const bool pack = pack_all<W>(tw, n, room, packed);
    stages<W>({x, n, 1, 0}, n, tw, pack ? packed : nullptr);
    simd::bit_reversed<W>(x, x, n, m);
}

// The engine is bound by the divider, which finishes no more doubles a cycle in eight lanes
// than in four: the AVX-512 path runs the four-lane body (with AVX-512's 32 registers).
template <int W>
CASCADE_INLINE void transform_body(double* x, int m, const double* t, double* room) {
    transform<W == 8 ? 4 : W>(x, m, t, room);
}

CASCADE_DISPATCH(void, transform_on_path, transform_body, (double* x, int m, const double* t, double* room),
                 (x, m, t, room))

// ---- on several threads -----------------------------------------------------------------
//
// The same blocks, stages and divisions, in another order of blocks that keeps each value's
// sequence: the blocks longer than `cutoff` breadth first, one round per generation of
// blocks, the rotations of every butterfly of a round shared out in chunks of lanes; then the
// blocks left (none longer than the cutoff, each with all its stages above done) depth first
// as above, each on one thread; then the bit reversal in tiles. Which thread computes a
// value, and which leaves share vector lanes, changes nothing in its bits.

// Lanes j of a butterfly a unit of its round takes.
constexpr long kChunkLanes = 2048;
// At most this many blocks wait for their depth-first stages (the cutoff is at least n / 128).
constexpr int kMostBlocks = 256;

struct Round {
    const Block* blocks;
    int count;
    const long* first_unit;  // of each block, then the total
    const Twiddles* tw;
    const double* const* packed;
    long n;
};

long lanes_of(const Block& b) { return b.length / 8; }  // j = 0 .. n4/2 - 1

template <int W>
CASCADE_INLINE void butterfly_units(const Round& r, long first, long last) {
    constexpr int V = W == 8 ? 4 : W;  // the four-lane body, as transform_body runs it
    int i = 0;
    while (r.first_unit[i + 1] <= first) ++i;
    for (long u = first; u < last; ++u) {
        while (r.first_unit[i + 1] <= u) ++i;
        const Block& b = r.blocks[i];
        const long n4 = b.length / 4;
        const long lo = (u - r.first_unit[i]) * kChunkLanes;
        const long hi = lo + kChunkLanes < n4 / 2 ? lo + kChunkLanes : n4 / 2;
        const double* p = r.packed ? r.packed[__builtin_ctzl(b.stride)] : nullptr;
        switch (b.owed) {
            case 0: wide_split_butterfly_part<V, 0>(b.x, n4, b.stride, *r.tw, p, lo, hi); break;
            case 1: wide_split_butterfly_part<V, 1>(b.x, n4, b.stride, *r.tw, p, lo, hi); break;
            default: wide_split_butterfly_part<V, 2>(b.x, n4, b.stride, *r.tw, p, lo, hi); break;
        }
    }
}

// The blocks whose first unit lies in [first, last), depth first.
template <int W>
CASCADE_INLINE void subtree_units(const Round& r, long first, long last) {
    constexpr int V = W == 8 ? 4 : W;
    for (int i = 0; i < r.count; ++i)
        if (r.first_unit[i] >= first && r.first_unit[i] < last) stages<V>(r.blocks[i], r.n, *r.tw, r.packed);
}

// The packed twiddles as pack_all lays them out, in units of kChunkLanes lanes of every stage
// in turn (stride 2^g, g = 1, 2, ..); with packed null, only the count of units.
template <int W>
CASCADE_INLINE long pack_units(const Twiddles& tw, long n, double* room, const double** packed, long first,
                               long last) {
    constexpr int V = W == 8 ? 4 : W;
    double* next = room;
    long unit = 0;
    for (int g = 1; (n >> g) > kLeaf<V>; ++g) {
        const long n8 = (n >> g) / 8;
        const long units = (n8 + kChunkLanes - 1) / kChunkLanes;
        if (packed) {
            packed[g] = next;
            for (long u = unit; u < unit + units; ++u) {
                if (u < first || u >= last) continue;
                const long lo = (u - unit) * kChunkLanes, hi = lo + kChunkLanes < n8 ? lo + kChunkLanes : n8;
                for (long j = lo < V ? V : lo; j < hi; j += V) {
                    double* p = next + 4 * V * (j / V - 1);
                    for (long i = 0; i < V; ++i) {
                        const long r = (j + i) << g;
                        p[i] = tw.c1[r];
                        p[V + i] = tw.s1[r];
                        p[2 * V + i] = tw.c3[r];
                        p[3 * V + i] = tw.s3[r];
                    }
                }
            }
        }
        unit += units;
        next += 4 * n8 - 4 * V;
    }
    return unit;
}

template <int W>
CASCADE_INLINE void reversal_units(double* x, long n, long first, long last) {
    simd::bit_reversed_units<W>(x, x, n, first, last);
}

CASCADE_DISPATCH(void, butterfly_units_on_path, butterfly_units, (const Round& r, long first, long last),
                 (r, first, last))
CASCADE_DISPATCH(void, subtree_units_on_path, subtree_units, (const Round& r, long first, long last),
                 (r, first, last))
CASCADE_DISPATCH(long, pack_units_on_path, pack_units,
                 (const Twiddles& tw, long n, double* room, const double** packed, long first, long last),
                 (tw, n, room, packed, first, last))
CASCADE_DISPATCH(void, reversal_units_on_path, reversal_units, (double* x, long n, long first, long last),
                 (x, n, first, last))

void transform_threaded(double* x, int m, const double* t, double* room, int threads) {
    const long n = 1L << m;
    const Twiddles tw = twiddles_of(t, n / 8);
    const double* packed[32] = {};
    const bool pack = room && n >= kPackFrom;
    if (pack) {
        const long units = pack_units_on_path(tw, n, room, nullptr, 0, 0);
        parallel::for_ranges(units, 1, [&](long b, long e) {
            const double* mine[32];
            pack_units_on_path(tw, n, room, mine, b, e);
        });
        pack_units_on_path(tw, n, room, packed, 0, 0);  // the pointers alone
    }
    // Blocks of at most the cutoff left for the depth-first stages: at most n/4T (8 units of
    // cutoff/2 a thread), at least n/128.
    long cutoff = n / 128;
    while (cutoff * 8 * threads <= n && cutoff * 2 <= n / 4) cutoff *= 2;
    Block frontier[2][kMostBlocks];
    long first_unit[kMostBlocks + 1];
    int count = 1;
    int at = 0;
    frontier[0][0] = {x, n, 1, 0};
    for (;;) {
        // The blocks of this generation longer than the cutoff: their butterflies.
        Block wide[kMostBlocks];
        int wides = 0;
        long units = 0;
        for (int i = 0; i < count; ++i) {
            const Block& b = frontier[at][i];
            if (b.length <= cutoff) continue;
            first_unit[wides] = units;
            wide[wides++] = b;
            units += (lanes_of(b) + kChunkLanes - 1) / kChunkLanes;
        }
        if (wides == 0) break;
        first_unit[wides] = units;
        const Round r{wide, wides, first_unit, &tw, pack ? packed : nullptr, n};
        parallel::for_ranges(units, 1, [&](long b, long e) { butterfly_units_on_path(r, b, e); });
        // The next generation, in the order of memory: each block's half, then its quarters.
        int next = 0;
        for (int i = 0; i < count; ++i) {
            const Block& b = frontier[at][i];
            if (b.length <= cutoff) {
                frontier[1 - at][next++] = b;
                continue;
            }
            const long n4 = b.length / 4;
            frontier[1 - at][next++] = {b.x, 2 * n4, 2 * b.stride, 1};
            frontier[1 - at][next++] = {b.x + 2 * n4, n4, 4 * b.stride, 2};
            frontier[1 - at][next++] = {b.x + 3 * n4, n4, 4 * b.stride, 2};
        }
        count = next;
        at = 1 - at;
    }
    // The blocks left, by their place in x in units of cutoff / 2 values.
    const long unit = cutoff / 2;
    for (int i = 0; i < count; ++i) first_unit[i] = (frontier[at][i].x - x) / unit;
    first_unit[count] = n / unit;
    const Round r{frontier[at], count, first_unit, &tw, pack ? packed : nullptr, n};
    parallel::for_ranges(n / unit, 1, [&](long b, long e) { subtree_units_on_path(r, b, e); });
    parallel::for_ranges(simd::bit_reversal_units(m), 1, [&](long b, long e) { reversal_units_on_path(x, n, b, e); });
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

}  // namespace

void build_hartley_tables(double* t, int m) {
    if (m >= 3) build_tables(t, 1 << m);
}

void hartley_with_tables(double* x, int m, const double* t, double* room) {
    const int n = 1 << (m & 31);
    if (n == 1) return;
    if (n == 2) return two_point(x);
    if (n == 4) return four_point(x);
    const int threads = n >= kThreadsFrom ? parallel::threads() : 1;
    if (threads > 1) return transform_threaded(x, m & 31, t, room, threads);
    transform_on_path(x, m & 31, t, room);
}

void hartley_with_room(double* x, int m, double* t, double* room) {
    const int n = 1 << (m & 31);
    if (n >= 8 && !table_key_matches(t[0], n)) build_tables(t, n);
    hartley_with_tables(x, m, t, room);
}

void hartley(double* x, int m, double* t) { hartley_with_room(x, m, t, nullptr); }

}  // namespace trig
