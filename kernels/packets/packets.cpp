#include "kernels/packets/packets.h"

#include <cstddef>
#include <cstring>

#include "kernels/parallel/pool.h"
#include "kernels/parallel/tables.h"
#include "kernels/periodic/filters.h"
#include "kernels/simd/vec.h"

namespace packets {

using periodic::copydouble;

namespace {

// Scratch sections of n doubles (the synthesis only): 0 holds every other rebuilt level, 1
// the wrapped windows of blocks whose filter windows run past an end.
enum Section { kLevel = 0, kWindows = 1 };

double* section(double* scratch, int n, Section s) { return scratch + static_cast<std::ptrdiff_t>(s) * n; }
double* column(double* table, int n, int d) { return table + static_cast<std::ptrdiff_t>(d) * n; }
const double* column(const double* table, int n, int d) { return table + static_cast<std::ptrdiff_t>(d) * n; }

// Slots of the two children of the parent in slot j: the flip keeps sequency order.
int low_child_slot(int j) { return 2 * j + (j % 2); }
int high_child_slot(int j) { return 2 * j + 1 - (j % 2); }

// Levels being rebuilt alternate between x and a scratch section so that level 0 lands
// in x and no level is read and written by one step.
double* level_target(double* x, double* spare, int level) { return level % 2 == 0 ? x : spare; }

inline int next_index(int j, int n) { return j + 1 == n ? 0 : j + 1; }
inline int prev_index(int j, int n) { return j == 0 ? n - 1 : j - 1; }
inline int reduce(long long a, int n) {
    const long long r = a % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// w[j] = x[(start + j) mod b] for j < count: a window of a periodic block.
void wrapped_window(const double* x, int b, long long start, int count, double* w) {
    for (int i = reduce(start, b); count > 0; i = 0) {  // runs of consecutive values, wrapping to 0
        const int run = count < b - i ? count : b - i;
        std::memcpy(w, x + i, static_cast<std::size_t>(run) * sizeof(double));
        w += run;
        count -= run;
    }
}

// What a chunk of W outputs from i0 reads around i0: from i0 - before to i0 + W - 1 + after.
struct Reach {
    int before;
    int after;
};

// ---- splitting a parent P of b values: for i < b/2,
//   low[i]  = downlo(P)[i] = sum_k h[k] P[(2i + k) mod b]
//   high[i] = downhi(P)[i] = sum_k g[k] P[(2i + 1 - k) mod b]

void split_scalar(const double* P, int b, const double* g, const double* h, int m, double* low, double* high) {
    for (int i = 0; i < b / 2; ++i) {
        double s = 0.0;
        for (int k = 0, j = reduce(2LL * i, b); k < m; ++k, j = next_index(j, b)) s += h[k] * P[j];
        low[i] = s;
        s = 0.0;
        for (int k = 0, j = reduce(2LL * i + 1, b); k < m; ++k, j = prev_index(j, b)) s += g[k] * P[j];
        high[i] = s;
    }
}

// The even and the odd values of the 2W at p.
template <int W>
CASCADE_INLINE void lane_pair(const double* p, simd::vec<W>& even, simd::vec<W>& odd) {
    const simd::vec<W> a = simd::load<W>(p), b = simd::load<W>(p + W);
    even = simd::even_lanes<W>(a, b);
    odd = simd::odd_lanes<W>(a, b);
}

// W consecutive parents of B <= 4W values, one parent per lane. Their 2W children fill the
// 2W slots from twice the first parent's slot, in the order low, high, high, low, low, ...
template <int W, int B>
CASCADE_INLINE void split_lanes(const double* parents, const double* g, const double* h, int m, double* children) {
    using V = simd::vec<W>;
    constexpr int E = B / 2;
    V x[B];
#pragma GCC unroll 16
    for (int q = 0; q < B; ++q) x[q] = simd::load<W>(parents + q * W);
    simd::blocks_to_rows<W, B>(x);
    constexpr int T = E < 4 ? E : 4;  // outputs made together, their sums in registers
    V first[E], second[E];
    for (int i0 = 0; i0 < E; i0 += T) {
        V lo[T], hi[T];
#pragma GCC unroll 4
        for (int j = 0; j < T; ++j) lo[j] = hi[j] = simd::splat<W>(0.0);
        for (int k = 0; k < m; ++k) {
            const V ch = simd::splat<W>(h[k]), cg = simd::splat<W>(g[k]);
#pragma GCC unroll 4
            for (int j = 0; j < T; ++j) {
                lo[j] += ch * x[(2 * (i0 + j) + k) & (B - 1)];
                hi[j] += cg * x[(2 * (i0 + j) + 1 - k) & (B - 1)];
            }
        }
#pragma GCC unroll 4
        for (int j = 0; j < T; ++j) {
            // child slot 2l of the group: parent l's low child for even l, its high child for odd l
            const V even_slots = simd::alternating<W>(lo[j], hi[j]), odd_slots = simd::alternating<W>(hi[j], lo[j]);
            first[i0 + j] = simd::interleave_low<W>(even_slots, odd_slots);
            second[i0 + j] = simd::interleave_high<W>(even_slots, odd_slots);
        }
    }
    simd::rows_to_blocks<W, E>(first);
    simd::rows_to_blocks<W, E>(second);
#pragma GCC unroll 16
    for (int q = 0; q < E; ++q) {
        simd::store<W>(children + q * W, first[q]);
        simd::store<W>(children + (E + q) * W, second[q]);
    }
}

template <int W, int B>
CASCADE_INLINE void split_level_lanes(const double* level, int parents, const double* g, const double* h, int m,
                                      double* children) {
    for (int j = 0; j < parents; j += W) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * B;
        split_lanes<W, B>(level + at, g, h, m, children + at);
    }
}

// The parents of slots first .. first + parents - 1 of a level (`level` and `children`
// address the rows of the first). Parents of 8W values or more are the periodic primitives'
// job, one parent at a time; shorter ones go W at a time, one per lane.
template <int W>
CASCADE_INLINE void split_level(const double* level, int b, int first, int parents, const double* g, const double* h,
                                int m, double* children) {
    const int e = b / 2;
    if (e >= 4 * W) {
        for (int j = 0; j < parents; ++j) {
            const double* parent = level + static_cast<std::ptrdiff_t>(j) * b;
            const std::ptrdiff_t low = low_child_slot(first + j) - 2 * first, high = high_child_slot(first + j) - 2 * first;
            periodic::downlo(parent, b, h, m, children + low * e);
            periodic::downhi(parent, b, g, m, children + high * e);
        }
        return;
    }
    if (b <= 4 * W && parents >= W && first % W == 0) {
        if (b == 2) return split_level_lanes<W, 2>(level, parents, g, h, m, children);
        if (b == 4) return split_level_lanes<W, 4>(level, parents, g, h, m, children);
        if (b == 8) return split_level_lanes<W, 8>(level, parents, g, h, m, children);
        if constexpr (W >= 4)
            if (b == 16) return split_level_lanes<W, 16>(level, parents, g, h, m, children);
        if constexpr (W >= 8)
            if (b == 32) return split_level_lanes<W, 32>(level, parents, g, h, m, children);
    }
    for (int j = 0; j < parents; ++j)
        split_scalar(level + static_cast<std::ptrdiff_t>(j) * b, b, g, h, m,
                     children + static_cast<std::ptrdiff_t>(low_child_slot(first + j) - 2 * first) * e,
                     children + static_cast<std::ptrdiff_t>(high_child_slot(first + j) - 2 * first) * e);
}

// Levels whose parents are at most this long are done a tile of rows at a time, all of them
// before the next tile: a packet's descendants at every depth lie in its own rows, so the
// parents of a tile are still in cache when their children are made.
constexpr int kTile = 1 << 14;

// The levels from `first` on for the tiles of rows t0 .. t1 - 1; from level 1 on, each tile
// first copies its rows of x to column 0.
struct TiledLevels {
    const double* x;
    int n;
    int D;
    const double* g;
    const double* h;
    int m;
    double* table;
    int tile;
    int first;
};

template <int W>
CASCADE_INLINE void split_tiles_body(const TiledLevels& t, long t0, long t1) {
    for (std::ptrdiff_t row = t0 * t.tile; row < t1 * t.tile; row += t.tile) {
        if (t.first == 1) copydouble(t.x + row, t.table + row, t.tile);
        for (int d = t.first; d <= t.D; ++d) {
            const int b = t.n >> (d - 1);
            split_level<W>(column(t.table, t.n, d - 1) + row, b, static_cast<int>(row / b), t.tile / b, t.g, t.h,
                           t.m, column(t.table, t.n, d) + row);
        }
    }
}

// The value of one child the periodic primitives give, every index reduced mod b.
double low_value(const double* P, int b, const double* h, int m, int i) {
    double s = 0.0;
    for (int k = 0, j = reduce(2LL * i, b); k < m; ++k, j = next_index(j, b)) s += h[k] * P[j];
    return s;
}
double high_value(const double* P, int b, const double* g, int m, int i) {
    double s = 0.0;
    for (int k = 0, j = reduce(2LL * i + 1, b); k < m; ++k, j = prev_index(j, b)) s += g[k] * P[j];
    return s;
}

// Outputs i0 .. i1 - 1 of downlo (low) or downhi of a parent P of b values, into y. For part of
// a parent the primitive runs on the part's own 2 (i1 - i0) samples as on a signal of its own:
// its outputs whose windows stay inside the part are the parent's, and the few whose windows
// wrap around the part (the last ones of downlo, the first ones of downhi) are made again with
// every index reduced mod b, as the formula has them.
void half_part(const double* P, int b, const double* f, int m, bool low, int i0, int i1, double* y) {
    const int len = 2 * (i1 - i0);
    if (low) {
        periodic::downlo(P + 2 * i0, len, f, m, y + i0);
        if (len == b) return;
        int i = i1 - (m + 1) / 2 + 1;  // the first output whose window ends past the part
        for (i = i < i0 ? i0 : i; i < i1; ++i) y[i] = low_value(P, b, f, m, i);
    } else {
        periodic::downhi(P + 2 * i0, len, f, m, y + i0);
        if (len == b) return;
        const int wrapped = i0 + (m > 0 ? (m - 1) / 2 : 0);  // outputs before it start before the part
        for (int i = i0; i < i1 && i < wrapped; ++i) y[i] = high_value(P, b, f, m, i);
    }
}

// ---- merging: parent = (own + uplo(low child)) + uphi(high child); for i < e, th = ceil(m/2)
// and tl = floor(m/2) taps of each parity, child indices mod e:
//   parent[2i]     = (own[2i]     + sum_{r<th} h[2r]   L[i-r]) + sum_{r<tl} g[2r+1] H[i+r]
//   parent[2i + 1] = (own[2i + 1] + sum_{r<tl} h[2r+1] L[i-r]) + sum_{r<th} g[2r]   H[i+r]

// parent[2i] and parent[2i + 1] for i = begin .. end - 1 (of 0 .. e - 1).
void merge_scalar(const double* own, const double* L, const double* H, int e, const double* g, const double* h,
                  int m, double* parent, int begin, int end) {
    for (int i = begin; i < end; ++i) {
        double le = 0.0, lo = 0.0, he = 0.0, ho = 0.0;
        for (int r = 0, j = i; 2 * r < m; ++r, j = prev_index(j, e)) le += h[2 * r] * L[j];
        for (int r = 0, j = i; 2 * r + 1 < m; ++r, j = prev_index(j, e)) lo += h[2 * r + 1] * L[j];
        for (int r = 0, j = i; 2 * r + 1 < m; ++r, j = next_index(j, e)) he += g[2 * r + 1] * H[j];
        for (int r = 0, j = i; 2 * r < m; ++r, j = next_index(j, e)) ho += g[2 * r] * H[j];
        parent[2 * i] = (own[2 * i] + le) + he;
        parent[2 * i + 1] = (own[2 * i + 1] + lo) + ho;
    }
}

// The children's reach around a chunk's first index i0: i0 - before .. i0 + W - 1 + after.
Reach merge_reach(int m) {
    const int th = (m + 1) / 2;
    return {th > 0 ? th - 1 : 0, th > 0 ? th - 1 : 0};
}

// Outputs 2 i0 .. 2 i0 + 2W - 1; L and H address the child values of index i0.
template <int W>
CASCADE_INLINE void merge_chunk(const double* own, const double* L, const double* H, const double* g,
                                const double* h, int m, double* parent) {
    using V = simd::vec<W>;
    V le = simd::splat<W>(0.0), lo = le, he = le, ho = le;
    for (int r = 0; 2 * r < m; ++r) {
        le += simd::splat<W>(h[2 * r]) * simd::load<W>(L - r);
        ho += simd::splat<W>(g[2 * r]) * simd::load<W>(H + r);
    }
    for (int r = 0; 2 * r + 1 < m; ++r) {
        lo += simd::splat<W>(h[2 * r + 1]) * simd::load<W>(L - r);
        he += simd::splat<W>(g[2 * r + 1]) * simd::load<W>(H + r);
    }
    V own_even, own_odd;
    lane_pair<W>(own, own_even, own_odd);
    const V even = (own_even + le) + he, odd = (own_odd + lo) + ho;
    simd::store<W>(parent, simd::interleave_low<W>(even, odd));
    simd::store<W>(parent + W, simd::interleave_high<W>(even, odd));
}

// parent[2i] and parent[2i + 1] for i = begin .. end - 1 (multiples of W); chunks whose reach
// runs past an end of the children read wrapped copies of them from two windows.
template <int W>
CASCADE_INLINE void merge_block(const double* own, const double* L, const double* H, int e, const double* g,
                                const double* h, int m, double* parent, double* windows, int begin, int end) {
    const Reach r = merge_reach(m);
    const int span = r.before + W + r.after;
    for (int i0 = begin; i0 < end; i0 += W) {
        if (i0 - r.before >= 0 && i0 + W - 1 + r.after <= e - 1) {
            merge_chunk<W>(own + 2 * i0, L + i0, H + i0, g, h, m, parent + 2 * i0);
        } else {
            wrapped_window(L, e, static_cast<long long>(i0) - r.before, span, windows);
            wrapped_window(H, e, static_cast<long long>(i0) - r.before, span, windows + span);
            merge_chunk<W>(own + 2 * i0, windows + r.before, windows + span + r.before, g, h, m, parent + 2 * i0);
        }
    }
}

// W consecutive parents of B <= 4W values, one per lane, from their 2W children (slots from
// twice the first parent's slot, E = B/2 values each) and their own entries.
template <int W, int B>
CASCADE_INLINE void merge_lanes(const double* own, const double* children, const double* g, const double* h, int m,
                                double* parent) {
    using V = simd::vec<W>;
    constexpr int E = B / 2;
    V o[B], first[E], second[E], L[E], H[E];
#pragma GCC unroll 16
    for (int q = 0; q < B; ++q) o[q] = simd::load<W>(own + q * W);
#pragma GCC unroll 16
    for (int q = 0; q < E; ++q) {
        first[q] = simd::load<W>(children + q * W);
        second[q] = simd::load<W>(children + (E + q) * W);
    }
    simd::blocks_to_rows<W, B>(o);
    simd::blocks_to_rows<W, E>(first);
    simd::blocks_to_rows<W, E>(second);
#pragma GCC unroll 16
    for (int i = 0; i < E; ++i) {
        const V even_slots = simd::even_lanes<W>(first[i], second[i]);  // slot 2l of the group
        const V odd_slots = simd::odd_lanes<W>(first[i], second[i]);
        L[i] = simd::alternating<W>(even_slots, odd_slots);  // parent l's low child
        H[i] = simd::alternating<W>(odd_slots, even_slots);
    }
    V out[B];
#pragma GCC unroll 16
    for (int i = 0; i < E; ++i) {
        V le = simd::splat<W>(0.0), lo = le, he = le, ho = le;
        for (int r = 0; 2 * r < m; ++r) {
            le += simd::splat<W>(h[2 * r]) * L[(i - r) & (E - 1)];
            ho += simd::splat<W>(g[2 * r]) * H[(i + r) & (E - 1)];
        }
        for (int r = 0; 2 * r + 1 < m; ++r) {
            lo += simd::splat<W>(h[2 * r + 1]) * L[(i - r) & (E - 1)];
            he += simd::splat<W>(g[2 * r + 1]) * H[(i + r) & (E - 1)];
        }
        out[2 * i] = (o[2 * i] + le) + he;
        out[2 * i + 1] = (o[2 * i + 1] + lo) + ho;
    }
    simd::rows_to_blocks<W, B>(out);
#pragma GCC unroll 16
    for (int q = 0; q < B; ++q) simd::store<W>(parent + q * W, out[q]);
}

template <int W, int B>
CASCADE_INLINE void merge_level_lanes(const double* own, const double* children, int parents, const double* g,
                                      const double* h, int m, double* next) {
    for (int j = 0; j < parents; j += W) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * B;
        merge_lanes<W, B>(own + at, children + at, g, h, m, next + at);
    }
}

// The parents of slots first .. first + parents - 1 of a level (`own`, `children` and `next`
// address the rows of the first).
template <int W>
CASCADE_INLINE void merge_level(const double* own, const double* children, int b, int first, int parents,
                                const double* g, const double* h, int m, double* next, double* windows,
                                long long window_capacity) {
    const int e = b / 2;
    const Reach r = merge_reach(m);
    if (e >= 4 * W && 2LL * (r.before + W + r.after) <= window_capacity) {
        for (int j = 0; j < parents; ++j) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * b;
            merge_block<W>(own + at, children + static_cast<std::ptrdiff_t>(low_child_slot(first + j) - 2 * first) * e,
                           children + static_cast<std::ptrdiff_t>(high_child_slot(first + j) - 2 * first) * e, e, g, h,
                           m, next + at, windows, 0, e);
        }
        return;
    }
    if (b <= 4 * W && parents >= W && first % W == 0) {
        if (b == 2) return merge_level_lanes<W, 2>(own, children, parents, g, h, m, next);
        if (b == 4) return merge_level_lanes<W, 4>(own, children, parents, g, h, m, next);
        if (b == 8) return merge_level_lanes<W, 8>(own, children, parents, g, h, m, next);
        if constexpr (W >= 4)
            if (b == 16) return merge_level_lanes<W, 16>(own, children, parents, g, h, m, next);
        if constexpr (W >= 8)
            if (b == 32) return merge_level_lanes<W, 32>(own, children, parents, g, h, m, next);
    }
    for (int j = 0; j < parents; ++j) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * b;
        merge_scalar(own + at, children + static_cast<std::ptrdiff_t>(low_child_slot(first + j) - 2 * first) * e,
                     children + static_cast<std::ptrdiff_t>(high_child_slot(first + j) - 2 * first) * e, e, g, h, m,
                     next + at, 0, e);
    }
}

// Levels rebuilt whole are made a chunk of kChunk child positions at a time (kChunk divides
// the children of every such level).
constexpr int kChunk = 256;

// One level rebuilt whole: its parents of b values from their own entries and children.
struct WholeMerge {
    const double* own;
    const double* children;
    int b;
    const double* g;
    const double* h;
    int m;
    double* next;
};

// Chunks u0 .. u1 - 1 (chunk u: child positions (u mod per) kChunk on of the parent in slot
// u / per, per = b / 2 / kChunk); `windows` holds `capacity` doubles for wrapped windows.
template <int W>
CASCADE_INLINE void merge_chunks_body(const WholeMerge& l, long u0, long u1, double* windows, long long capacity) {
    const int e = l.b / 2;
    const Reach r = merge_reach(l.m);
    const long per = e / kChunk;
    const bool vector = e >= 4 * W && 2LL * (r.before + W + r.after) <= capacity;
    for (long u = u0; u < u1;) {
        const long j = u / per, last = u1 < (j + 1) * per ? u1 : (j + 1) * per;
        const int begin = static_cast<int>((u - j * per) * kChunk), end = static_cast<int>((last - j * per) * kChunk);
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * l.b;
        const double* L = l.children + static_cast<std::ptrdiff_t>(low_child_slot(static_cast<int>(j))) * e;
        const double* H = l.children + static_cast<std::ptrdiff_t>(high_child_slot(static_cast<int>(j))) * e;
        if (vector)
            merge_block<W>(l.own + at, L, H, e, l.g, l.h, l.m, l.next + at, windows, begin, end);
        else
            merge_scalar(l.own + at, L, H, e, l.g, l.h, l.m, l.next + at, begin, end);
        u = last;
    }
}

// The levels D - 1 down to `last`, whose parents fit a tile, for the tiles of rows t0 .. t1 - 1.
struct TiledMerges {
    double* x;
    int n;
    int D;
    const double* g;
    const double* h;
    int m;
    const double* table;
    double* spare;
    int tile;
    int last;
};

// Level k is made from the children that level k + 1 rebuilt.
inline const double* children_of(const TiledMerges& t, int k) {
    return k == t.D - 1 ? column(t.table, t.n, t.D) : level_target(t.x, t.spare, k + 1);
}

template <int W>
CASCADE_INLINE void merge_tiles_body(const TiledMerges& t, long t0, long t1, double* windows, long long capacity) {
    for (std::ptrdiff_t row = t0 * t.tile; row < t1 * t.tile; row += t.tile)
        for (int k = t.D - 1; k >= t.last; --k) {
            const int b = t.n >> k;
            merge_level<W>(column(t.table, t.n, k) + row, children_of(t, k) + row, b, static_cast<int>(row / b),
                           t.tile / b, t.g, t.h, t.m, level_target(t.x, t.spare, k) + row, windows, capacity);
        }
}

CASCADE_DISPATCH(void, split_tiles, split_tiles_body, (const TiledLevels& t, long t0, long t1), (t, t0, t1))
CASCADE_DISPATCH(void, merge_chunks, merge_chunks_body,
                 (const WholeMerge& l, long u0, long u1, double* windows, long long capacity),
                 (l, u0, u1, windows, capacity))
CASCADE_DISPATCH(void, merge_tiles, merge_tiles_body,
                 (const TiledMerges& t, long t0, long t1, double* windows, long long capacity),
                 (t, t0, t1, windows, capacity))

// ---- threads ----------------------------------------------------------------------------------
// Every level is split where its outputs are independent: a level of parents longer than a
// tile into its packets (and, when there are few, each packet's outputs into parts), the tiled
// levels into ranges of tiles (a tile's rows depend on no other tile), a level rebuilt whole
// into ranges of chunks. A level done whole is finished before the next starts. Each range
// writes only its own outputs and takes the slice of the window section under them (2 kChunk
// doubles a chunk, tile doubles a tile), so one range over everything uses the whole section,
// as one thread does. When the calls split, and the tile sizes: kernels/parallel/tables.h.

// Parts of a packet are at least kMinPart outputs long.
constexpr int kMinPart = 1 << 12;
// Values copied a unit.
constexpr int kCopyUnit = 1 << 12;

using parallel::tables::split;
using parallel::tables::threads_for;
int tile_rows(int n, int threads) { return parallel::tables::tile_rows(n, kTile, threads); }

// Units of a copy of n values.
long copy_units(int n) { return (static_cast<long>(n) + kCopyUnit - 1) / kCopyUnit; }
void copy_part(const double* src, double* dst, int n, long u0, long u1) {
    const long end = u1 * kCopyUnit < n ? u1 * kCopyUnit : n;
    copydouble(src + u0 * kCopyUnit, dst + u0 * kCopyUnit, static_cast<int>(end - u0 * kCopyUnit));
}

}  // namespace

void wpd(const double* x, int n, int D, const double* g, const double* h, int m, double* table,
         double* /*scratch: every parent stays in the table, so nothing is copied aside*/) {
    const long copies = copy_units(n);
    const int threads = threads_for(n, D);
    if (D <= 0) return split(threads, copies, kCopyUnit, 1, [&](long u0, long u1) { copy_part(x, table, n, u0, u1); });
    const int tile = tile_rows(n, threads);
    int d = 1;
    for (; d <= D && (n >> (d - 1)) > tile; ++d) {
        // Level 1 reads x itself, and copies it to column 0 beside its packets.
        const double* level = d == 1 ? x : column(table, n, d - 1);
        double* children = column(table, n, d);
        const int b = n >> (d - 1), e = b / 2, parents = 1 << (d - 1);
        int parts = 1;  // parts of each child, when there are too few children for the threads
        while (threads > 1 && 2L * parents * parts < 4L * threads && e / (2 * parts) >= kMinPart &&
               e / (2 * parts) >= 8L * m)
            parts *= 2;
        const long halves = 2L * parents * parts, extra = d == 1 ? copies : 0;
        const long unit = e / parts;
        split(threads, halves + extra, unit, 1, [&](long u0, long u1) {
            for (long u = u0; u < u1 && u < halves; ++u) {
                const int j = static_cast<int>(u / (2 * parts)), part = static_cast<int>(u % parts);
                const bool low = (u / parts) % 2 == 0;
                const int slot = low ? low_child_slot(j) : high_child_slot(j);
                half_part(level + static_cast<std::ptrdiff_t>(j) * b, b, low ? h : g, m, low,
                          static_cast<int>(part * unit), static_cast<int>((part + 1) * unit),
                          children + static_cast<std::ptrdiff_t>(slot) * e);
            }
            if (u1 > halves) copy_part(x, table, n, (u0 > halves ? u0 : halves) - halves, u1 - halves);
        });
    }
    const TiledLevels t{x, n, D, g, h, m, table, tile, d};
    if (d <= D)
        split(threads, n / tile, tile, D - d + 1, [&](long t0, long t1) { split_tiles(t, t0, t1); });
}

void wpsynthesis(double* x, int n, int D, const double* g, const double* h, int m, const double* table,
                 double* scratch) {
    const int threads = threads_for(n, D);
    if (D <= 0)
        return split(threads, copy_units(n), kCopyUnit, 1, [&](long u0, long u1) { copy_part(table, x, n, u0, u1); });
    double* spare = section(scratch, n, kLevel);
    double* windows = section(scratch, n, kWindows);
    const int tile = tile_rows(n, threads);
    // the deepest levels first, a tile of rows at a time (see kTile), then the rest whole
    int k = D - 1;
    while (k >= 0 && (n >> k) <= tile) --k;
    const TiledMerges t{x, n, D, g, h, m, table, spare, tile, k + 1};
    if (k < D - 1)
        split(threads, n / tile, tile, D - 1 - k, [&](long t0, long t1) {
            merge_tiles(t, t0, t1, windows + t0 * tile, static_cast<long long>(t1 - t0) * tile);
        });
    for (; k >= 0; --k) {
        const WholeMerge l{column(table, n, k), children_of(t, k), n >> k, g, h, m, level_target(x, spare, k)};
        split(threads, n / (2 * kChunk), 2 * kChunk, 1, [&](long u0, long u1) {
            merge_chunks(l, u0, u1, windows + 2 * kChunk * u0, 2LL * kChunk * (u1 - u0));
        });
    }
}

}  // namespace packets
