#include "kernels/packets/packets.h"

#include <cstddef>
#include <cstring>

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

template <int W>
CASCADE_INLINE void wpd_body(const double* x, int n, int D, const double* g, const double* h, int m, double* table) {
    copydouble(x, table, n);
    const int tile = n < kTile ? n : kTile;
    int d = 1;
    for (; d <= D && (n >> (d - 1)) > tile; ++d)
        split_level<W>(column(table, n, d - 1), n >> (d - 1), 0, 1 << (d - 1), g, h, m, column(table, n, d));
    const int tiled = d;
    for (std::ptrdiff_t row = 0; tiled <= D && row < n; row += tile)
        for (d = tiled; d <= D; ++d) {
            const int b = n >> (d - 1);
            split_level<W>(column(table, n, d - 1) + row, b, static_cast<int>(row / b), tile / b, g, h, m,
                           column(table, n, d) + row);
        }
}

// ---- merging: parent = (own + uplo(low child)) + uphi(high child); for i < e, th = ceil(m/2)
// and tl = floor(m/2) taps of each parity, child indices mod e:
//   parent[2i]     = (own[2i]     + sum_{r<th} h[2r]   L[i-r]) + sum_{r<tl} g[2r+1] H[i+r]
//   parent[2i + 1] = (own[2i + 1] + sum_{r<tl} h[2r+1] L[i-r]) + sum_{r<th} g[2r]   H[i+r]

void merge_scalar(const double* own, const double* L, const double* H, int e, const double* g, const double* h,
                  int m, double* parent) {
    for (int i = 0; i < e; ++i) {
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

template <int W>
CASCADE_INLINE void merge_block(const double* own, const double* L, const double* H, int e, const double* g,
                                const double* h, int m, double* parent, double* windows) {
    const Reach r = merge_reach(m);
    const int span = r.before + W + r.after;
    for (int i0 = 0; i0 < e; i0 += W) {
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
                           m, next + at, windows);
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
                     next + at);
    }
}

template <int W>
CASCADE_INLINE void wpsynthesis_body(double* x, int n, int D, const double* g, const double* h, int m,
                                     const double* table, double* scratch) {
    if (D <= 0) {
        copydouble(table, x, n);
        return;
    }
    double* spare = section(scratch, n, kLevel);
    double* windows = section(scratch, n, kWindows);
    const long long capacity = n;
    const int tile = n < kTile ? n : kTile;
    // level k is made from the children that level k + 1 rebuilt
    auto children = [&](int k) -> const double* {
        return k == D - 1 ? column(table, n, D) : level_target(x, spare, k + 1);
    };
    // the deepest levels first, a tile of rows at a time (see kTile), then the rest whole
    int k = D - 1;
    for (std::ptrdiff_t row = 0; row < n && (n >> (D - 1)) <= tile; row += tile)
        for (k = D - 1; k >= 0 && (n >> k) <= tile; --k) {
            const int b = n >> k;
            merge_level<W>(column(table, n, k) + row, children(k) + row, b, static_cast<int>(row / b), tile / b, g, h,
                           m, level_target(x, spare, k) + row, windows, capacity);
        }
    for (; k >= 0; --k)
        merge_level<W>(column(table, n, k), children(k), n >> k, 0, 1 << k, g, h, m, level_target(x, spare, k),
                       windows, capacity);
}

CASCADE_DISPATCH(void, wpd_dispatch, wpd_body,
                 (const double* x, int n, int D, const double* g, const double* h, int m, double* table),
                 (x, n, D, g, h, m, table))
CASCADE_DISPATCH(void, wpsynthesis_dispatch, wpsynthesis_body,
                 (double* x, int n, int D, const double* g, const double* h, int m, const double* table,
                  double* scratch),
                 (x, n, D, g, h, m, table, scratch))

}  // namespace

void wpd(const double* x, int n, int D, const double* g, const double* h, int m, double* table,
         double* /*scratch: every parent stays in the table, so nothing is copied aside*/) {
    wpd_dispatch(x, n, D, g, h, m, table);
}

void wpsynthesis(double* x, int n, int D, const double* g, const double* h, int m, const double* table,
                 double* scratch) {
    wpsynthesis_dispatch(x, n, D, g, h, m, table, scratch);
}

}  // namespace packets
