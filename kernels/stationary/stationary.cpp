#include "kernels/stationary/stationary.h"

#include <cstddef>
#include <cstring>

#include "kernels/parallel/pool.h"
#include "kernels/parallel/tables.h"
#include "kernels/periodic/filters.h"
#include "kernels/simd/vec.h"

namespace stationary {

using periodic::copydouble;

namespace {

// Scratch sections of n doubles each: 0 holds every other level's smooth blocks, 1 the
// wrapped windows of blocks whose filter windows run past an end.
enum Section { kLevel = 0, kWindows = 1 };

double* section(double* scratch, int n, Section s) { return scratch + static_cast<std::ptrdiff_t>(s) * n; }
double* column(double* table, int n, int d) { return table + static_cast<std::ptrdiff_t>(d) * n; }
const double* column(const double* table, int n, int d) { return table + static_cast<std::ptrdiff_t>(d) * n; }

// The running smooth blocks alternate between column 0 and a scratch section, chosen so
// that the last step lands in column 0: no block is ever read and written by one step.
template <class T>
T* smooth_target(T* table, T* spare, int steps_left) {
    return steps_left % 2 == 0 ? table : spare;
}

inline int next_index(int j, int n) { return j + 1 == n ? 0 : j + 1; }
inline int prev_index(int j, int n) { return j == 0 ? n - 1 : j - 1; }
inline int reduce(long long a, int n) {
    const long long r = a % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// sum_k f[k] x[(t + k) mod b] and sum_k f[k] x[(t - k) mod b], every index reduced.
double forward_value(const double* x, int b, const double* f, int m, long long t) {
    double s = 0.0;
    for (int k = 0, j = reduce(t, b); k < m; ++k, j = next_index(j, b)) s += f[k] * x[j];
    return s;
}
double backward_value(const double* x, int b, const double* f, int m, long long t) {
    double s = 0.0;
    for (int k = 0, j = reduce(t, b); k < m; ++k, j = prev_index(j, b)) s += f[k] * x[j];
    return s;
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

// ---- splitting one parent block p of b values ---------------------------------------------
// The parent as it stands and shifted right by one sample (rshift) give, for i < e = b/2,
//   smooth[i]     = downlo(p)[i]         = sum_k h[k] p[(2i + k) mod b]
//   smooth[e + i] = downlo(rshift(p))[i] = sum_k h[k] p[(2i - 1 + k) mod b]
//   detail[i]     = downhi(p)[i]         = sum_k g[k] p[(2i + 1 - k) mod b]
//   detail[e + i] = downhi(rshift(p))[i] = sum_k g[k] p[(2i - k) mod b]
// the same products in the same order as filtering a shifted copy, so the shifted copy is
// never made: u[t] = sum_k h[k] p[t + k] at t = 2i and 2i - 1, v[t] = sum_k g[k] p[t - k] at
// t = 2i + 1 and 2i.

// i = begin .. end - 1 (of 0 .. b/2 - 1).
void split_scalar(const double* p, int b, const double* g, const double* h, int m, double* detail, double* smooth,
                  int begin, int end) {
    const int e = b / 2;
    for (int i = begin; i < end; ++i) {
        smooth[i] = forward_value(p, b, h, m, 2LL * i);
        smooth[e + i] = forward_value(p, b, h, m, 2LL * i - 1);
        detail[i] = backward_value(p, b, g, m, 2LL * i + 1);
        detail[e + i] = backward_value(p, b, g, m, 2LL * i);
    }
}

// What a chunk reads around its first sample t0 = 2 i0: from t0 - before to t0 + 2W - 1 + after.
struct Reach {
    int before;
    int after;
};
Reach split_reach(int m) { return {m >= 2 ? m - 1 : 1, m >= 3 ? m - 2 : 0}; }

// U chunks of W outputs of each of the four halves from i0 on; s[t] = p[(2 i0 + t) mod b] over
// the reach, chunk u at s + 2uW. u over t = 2i0 - 1 .. 2i0 + 2W - 2 has the shifted smooth
// values in its even lanes and the unshifted ones in its odd lanes; v over t = 2i0 .. 2i0 +
// 2W - 1 the shifted details in its even lanes and the unshifted ones in its odd lanes. The 4U
// sums are independent, so several are in flight.
template <int W, int U>
CASCADE_INLINE void split_chunk(const double* s, const double* g, const double* h, int m, double* detail,
                                double* smooth, int e, int i0) {
    using V = simd::vec<W>;
    V ua[U], ub[U], va[U], vb[U];
#pragma GCC unroll 4
    for (int u = 0; u < U; ++u) ua[u] = ub[u] = va[u] = vb[u] = simd::splat<W>(0.0);
    for (int k = 0; k < m; ++k) {
        const V ch = simd::splat<W>(h[k]), cg = simd::splat<W>(g[k]);
#pragma GCC unroll 4
        for (int u = 0; u < U; ++u) {
            const int t = 2 * u * W;
            ua[u] += ch * simd::load<W>(s + (t + k - 1));
            ub[u] += ch * simd::load<W>(s + (t + W - 1 + k));
            va[u] += cg * simd::load<W>(s + (t - k));
            vb[u] += cg * simd::load<W>(s + (t + W - k));
        }
    }
#pragma GCC unroll 4
    for (int u = 0; u < U; ++u) {
        const int i = i0 + u * W;
        simd::store<W>(smooth + i, simd::odd_lanes<W>(ua[u], ub[u]));
        simd::store<W>(smooth + e + i, simd::even_lanes<W>(ua[u], ub[u]));
        simd::store<W>(detail + i, simd::odd_lanes<W>(va[u], vb[u]));
        simd::store<W>(detail + e + i, simd::even_lanes<W>(va[u], vb[u]));
    }
}

// Chunks in flight at a time where their reach stays inside a block.
template <int W>
constexpr int kChunks = W == 2 ? 4 : 2;

// Outputs begin .. end - 1 (multiples of W) of each half of a block of b >= 8W values, a chunk
// of W outputs of each half at a time (kChunks<W> of them where they read inside the block);
// chunks whose reach runs past an end read a wrapped copy of it from `window`.
template <int W>
CASCADE_INLINE void split_block(const double* p, int b, const double* g, const double* h, int m, double* detail,
                                double* smooth, double* window, int begin, int end) {
    constexpr int U = kChunks<W>;
    const int e = b / 2;
    const Reach r = split_reach(m);
    auto direct = [&](long long t0, int chunks) {
        return t0 - r.before >= 0 && t0 + 2LL * chunks * W - 1 + r.after <= b - 1;
    };
    for (int i0 = begin; i0 < end;) {
        const long long t0 = 2LL * i0;
        if (i0 + U * W <= end && direct(t0, U)) {
            split_chunk<W, U>(p + t0, g, h, m, detail, smooth, e, i0);
            i0 += U * W;
        } else if (direct(t0, 1)) {
            split_chunk<W, 1>(p + t0, g, h, m, detail, smooth, e, i0);
            i0 += W;
        } else {
            wrapped_window(p, b, t0 - r.before, r.before + 2 * W + r.after, window);
            split_chunk<W, 1>(window + r.before, g, h, m, detail, smooth, e, i0);
            i0 += W;
        }
    }
}

// W consecutive blocks of B <= 4W values, one block per lane: the index arithmetic is the same
// for every block, so the blocks are turned into rows, filtered with rows as taps, and turned
// back.
template <int W, int B>
CASCADE_INLINE void split_lanes(const double* p, const double* g, const double* h, int m, double* detail,
                                double* smooth) {
    using V = simd::vec<W>;
    constexpr int T = B < 4 ? B : 4;  // rows of u and v made together, their sums in registers
    V x[B], u[B], v[B];
#pragma GCC unroll 16
    for (int q = 0; q < B; ++q) x[q] = simd::load<W>(p + q * W);
    simd::blocks_to_rows<W, B>(x);
    for (int t0 = 0; t0 < B; t0 += T) {
        V ut[T], vt[T];
#pragma GCC unroll 4
        for (int j = 0; j < T; ++j) ut[j] = vt[j] = simd::splat<W>(0.0);
        for (int k = 0; k < m; ++k) {
            const V ch = simd::splat<W>(h[k]), cg = simd::splat<W>(g[k]);
            const int kb = k & (B - 1);
#pragma GCC unroll 4
            for (int j = 0; j < T; ++j) {
                ut[j] += ch * x[(t0 + j + kb) & (B - 1)];
                vt[j] += cg * x[(t0 + j - kb) & (B - 1)];
            }
        }
#pragma GCC unroll 4
        for (int j = 0; j < T; ++j) {
            u[t0 + j] = ut[j];
            v[t0 + j] = vt[j];
        }
    }
    V s[B], d[B];
#pragma GCC unroll 16
    for (int i = 0; i < B / 2; ++i) {
        s[i] = u[2 * i];
        s[B / 2 + i] = u[(2 * i - 1) & (B - 1)];
        d[i] = v[2 * i + 1];
        d[B / 2 + i] = v[2 * i];
    }
    simd::rows_to_blocks<W, B>(s);
    simd::rows_to_blocks<W, B>(d);
#pragma GCC unroll 16
    for (int q = 0; q < B; ++q) {
        simd::store<W>(smooth + q * W, s[q]);
        simd::store<W>(detail + q * W, d[q]);
    }
}

template <int W, int B>
CASCADE_INLINE void split_level_lanes(const double* parents, int blocks, const double* g, const double* h, int m,
                                      double* details, double* smooths) {
    for (int j = 0; j < blocks; j += W) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * B;
        split_lanes<W, B>(parents + at, g, h, m, details + at, smooths + at);
    }
}

// Splits the `blocks` parents of b values each into their halves.
template <int W>
CASCADE_INLINE void split_level(const double* parents, int b, int blocks, const double* g, const double* h, int m,
                                double* details, double* smooths, double* window, long long window_capacity) {
    const Reach r = split_reach(m);
    if (b >= 8 * W && r.before + 2LL * W + r.after <= window_capacity) {
        for (int j = 0; j < blocks; ++j) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * b;
            split_block<W>(parents + at, b, g, h, m, details + at, smooths + at, window, 0, b / 2);
        }
        return;
    }
    if (b <= 4 * W && blocks >= W) {
        if (b == 2) return split_level_lanes<W, 2>(parents, blocks, g, h, m, details, smooths);
        if (b == 4) return split_level_lanes<W, 4>(parents, blocks, g, h, m, details, smooths);
        if (b == 8) return split_level_lanes<W, 8>(parents, blocks, g, h, m, details, smooths);
        if constexpr (W >= 4)
            if (b == 16) return split_level_lanes<W, 16>(parents, blocks, g, h, m, details, smooths);
        if constexpr (W >= 8)
            if (b == 32) return split_level_lanes<W, 32>(parents, blocks, g, h, m, details, smooths);
    }
    for (int j = 0; j < blocks; ++j) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * b;
        split_scalar(parents + at, b, g, h, m, details + at, smooths + at, 0, b / 2);
    }
}

// Levels whose blocks are at most this long are done a tile of rows at a time, all of them
// before the next tile: a block's descendants at every depth lie in its own rows, so the
// smooth blocks of a tile stay in cache from level to level, and only the details and the
// last level's smooth blocks travel to memory.
constexpr int kTile = 1 << 14;

// The levels of blocks longer than a tile are done whole, one after the other, their outputs a
// chunk of kChunk positions of a half at a time (kChunk divides every half of such a level).
constexpr int kChunk = 256;

// One level done whole: the blocks of b values of `parents` into `details` and `smooths`.
struct WholeLevel {
    const double* parents;
    int b;
    const double* g;
    const double* h;
    int m;
    double* details;
    double* smooths;
};

// Chunks u0 .. u1 - 1 of a whole level (chunk u: positions (u mod per) kChunk on of block
// u / per, per = b / 2 / kChunk); `window` holds `capacity` doubles for wrapped windows.
template <int W>
CASCADE_INLINE void split_chunks_body(const WholeLevel& l, long u0, long u1, double* window, long long capacity) {
    const Reach r = split_reach(l.m);
    const long per = l.b / 2 / kChunk;
    const bool vector = l.b >= 8 * W && r.before + 2LL * W + r.after <= capacity;
    for (long u = u0; u < u1;) {
        const long j = u / per, last = u1 < (j + 1) * per ? u1 : (j + 1) * per;
        const int begin = static_cast<int>((u - j * per) * kChunk), end = static_cast<int>((last - j * per) * kChunk);
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * l.b;
        if (vector)
            split_block<W>(l.parents + at, l.b, l.g, l.h, l.m, l.details + at, l.smooths + at, window, begin, end);
        else
            split_scalar(l.parents + at, l.b, l.g, l.h, l.m, l.details + at, l.smooths + at, begin, end);
        u = last;
    }
}

// The levels from `first` on, whose blocks fit a tile, for the tiles of rows t0 .. t1 - 1.
struct TiledLevels {
    const double* x;
    int n;
    int D;
    const double* g;
    const double* h;
    int m;
    double* table;
    double* spare;
    int tile;
    int first;
};

// Step i reads the smooth blocks that step i - 1 wrote.
inline const double* split_source(const TiledLevels& t, int i) {
    return i == 0 ? t.x : smooth_target<double>(t.table, t.spare, t.D - i);
}

template <int W>
CASCADE_INLINE void split_tiles_body(const TiledLevels& t, long t0, long t1, double* window, long long capacity) {
    for (std::ptrdiff_t row = t0 * t.tile; row < t1 * t.tile; row += t.tile)
        for (int i = t.first; i < t.D; ++i) {
            const int b = t.n >> i;
            split_level<W>(split_source(t, i) + row, b, t.tile / b, t.g, t.h, t.m, column(t.table, t.n, i + 1) + row,
                           smooth_target(t.table, t.spare, t.D - 1 - i) + row, window, capacity);
        }
}

// ---- merging two children of f values each into their parent of c = 2f ---------------------
// P = 0.5 * (((uplo(S0) + lshift(uplo(S1))) + uphi(W0)) + lshift(uphi(W1))), S0, S1 the
// unshifted and shifted smooth children, W0, W1 the details; for i < f, th = ceil(m/2) and
// tl = floor(m/2) taps of each parity, every child index mod f:
//   P[2i]     = ((( sum_{r<th} h[2r]   S0[i-r]   + sum_{r<tl} h[2r+1] S1[i-r] )
//                   + sum_{r<tl} g[2r+1] W0[i+r] ) + sum_{r<th} g[2r]   W1[i+r]   ) * 0.5
//   P[2i + 1] = ((( sum_{r<tl} h[2r+1] S0[i-r]   + sum_{r<th} h[2r]   S1[i+1-r] )
//                   + sum_{r<th} g[2r]   W0[i+r] ) + sum_{r<tl} g[2r+1] W1[i+1+r] ) * 0.5
// (lshift moves the odd outputs of a synthesis to the even places and the even ones, from the
// next child value, to the odd places).

struct Children {
    const double* s0;
    const double* s1;
    const double* w0;
    const double* w1;
};

// sum_r f[first + 2r] x[(i + start + dir r) mod f], r < taps.
double phase_value(const double* x, int f, const double* filter, int first, int taps, long long start, int dir) {
    double s = 0.0;
    int j = reduce(start, f);
    for (int r = 0; r < taps; ++r, j = dir > 0 ? next_index(j, f) : prev_index(j, f))
        s += filter[first + 2 * r] * x[j];
    return s;
}

// P[2i] and P[2i + 1] for i = begin .. end - 1 (of 0 .. f - 1).
void merge_scalar(const Children& c, int f, const double* g, const double* h, int m, double* P, int begin,
                  int end) {
    const int th = (m + 1) / 2, tl = m / 2;
    for (int i = begin; i < end; ++i) {
        const double even = ((phase_value(c.s0, f, h, 0, th, i, -1) + phase_value(c.s1, f, h, 1, tl, i, -1)) +
                             phase_value(c.w0, f, g, 1, tl, i, 1)) +
                            phase_value(c.w1, f, g, 0, th, i, 1);
        const double odd = ((phase_value(c.s0, f, h, 1, tl, i, -1) + phase_value(c.s1, f, h, 0, th, i + 1LL, -1)) +
                            phase_value(c.w0, f, g, 0, th, i, 1)) +
                           phase_value(c.w1, f, g, 1, tl, i + 1LL, 1);
        P[2 * i] = even * 0.5;
        P[2 * i + 1] = odd * 0.5;
    }
}

// The children's reach around a chunk's first index: i0 - before .. i0 + W - 1 + after.
Reach merge_reach(int m) {
    const int th = (m + 1) / 2;
    return {th, th + 1};
}

// Outputs 2 i0 .. 2 i0 + 2W - 1; each child pointer addresses the child value of index i0.
// The eight sums advance together, each adding its taps in increasing order.
template <int W>
CASCADE_INLINE void merge_chunk(const Children& c, const double* g, const double* h, int m, double* P) {
    using V = simd::vec<W>;
    const V zero = simd::splat<W>(0.0);
    V a = zero, b = zero, cc = zero, d = zero;     // the four sums of the even outputs
    V ao = zero, bo = zero, co = zero, dd = zero;  // those of the odd outputs
    for (int r = 0; 2 * r < m; ++r) {  // taps h[2r], g[2r]
        const V he = simd::splat<W>(h[2 * r]), ge = simd::splat<W>(g[2 * r]);
        a += he * simd::load<W>(c.s0 - r);
        d += ge * simd::load<W>(c.w1 + r);
        bo += he * simd::load<W>(c.s1 + (1 - r));
        co += ge * simd::load<W>(c.w0 + r);
    }
    for (int r = 0; 2 * r + 1 < m; ++r) {  // taps h[2r + 1], g[2r + 1]
        const V ho = simd::splat<W>(h[2 * r + 1]), go = simd::splat<W>(g[2 * r + 1]);
        b += ho * simd::load<W>(c.s1 - r);
        cc += go * simd::load<W>(c.w0 + r);
        ao += ho * simd::load<W>(c.s0 - r);
        dd += go * simd::load<W>(c.w1 + (1 + r));
    }
    const V half = simd::splat<W>(0.5);
    const V even = (((a + b) + cc) + d) * half;
    const V odd = (((ao + bo) + co) + dd) * half;
    simd::store<W>(P, simd::interleave_low<W>(even, odd));
    simd::store<W>(P + W, simd::interleave_high<W>(even, odd));
}

// P[2i] and P[2i + 1] for i = begin .. end - 1 (multiples of W) of a parent of c = 2f >= 8W
// values; chunks whose reach runs past an end of the children read wrapped copies of them
// from four windows.
template <int W>
CASCADE_INLINE void merge_block(const Children& c, int f, const double* g, const double* h, int m, double* P,
                                double* windows, int begin, int end) {
    const Reach r = merge_reach(m);
    const int span = r.before + W + r.after;
    for (int i0 = begin; i0 < end; i0 += W) {
        if (i0 - r.before >= 0 && i0 + W - 1 + r.after <= f - 1) {
            merge_chunk<W>({c.s0 + i0, c.s1 + i0, c.w0 + i0, c.w1 + i0}, g, h, m, P + 2 * i0);
        } else {
            const double* from[4] = {c.s0, c.s1, c.w0, c.w1};
            for (int a = 0; a < 4; ++a)
                wrapped_window(from[a], f, static_cast<long long>(i0) - r.before, span, windows + a * span);
            merge_chunk<W>({windows + r.before, windows + span + r.before, windows + 2 * span + r.before,
                            windows + 3 * span + r.before},
                           g, h, m, P + 2 * i0);
        }
    }
}

// W consecutive parents of C <= 4W values, one parent per lane; smooth and detail address the
// children of the first (S0 then S1, W0 then W1, each parent's pair taking C values).
template <int W, int C>
CASCADE_INLINE void merge_lanes(const double* smooth, const double* detail, const double* g, const double* h, int m,
                                double* P) {
    using V = simd::vec<W>;
    constexpr int F = C / 2;
    V s[C], w[C];
#pragma GCC unroll 16
    for (int q = 0; q < C; ++q) {
        s[q] = simd::load<W>(smooth + q * W);
        w[q] = simd::load<W>(detail + q * W);
    }
    simd::blocks_to_rows<W, C>(s);  // s[q]: S0[q] for q < F, S1[q - F] after
    simd::blocks_to_rows<W, C>(w);
    V out[C];
    const V zero = simd::splat<W>(0.0);
#pragma GCC unroll 16
    for (int i = 0; i < F; ++i) {
        V a = zero, b = zero, cc = zero, d = zero;  // the four sums of P[2i]
        V ao = zero, bo = zero, co = zero, dd = zero;  // those of P[2i + 1]
        for (int r = 0; 2 * r < m; ++r) {  // taps h[2r], g[2r]
            const V he = simd::splat<W>(h[2 * r]), ge = simd::splat<W>(g[2 * r]);
            a += he * s[(i - r) & (F - 1)];
            d += ge * w[F + ((i + r) & (F - 1))];
            bo += he * s[F + ((i + 1 - r) & (F - 1))];
            co += ge * w[(i + r) & (F - 1)];
        }
        for (int r = 0; 2 * r + 1 < m; ++r) {  // taps h[2r + 1], g[2r + 1]
            const V ho = simd::splat<W>(h[2 * r + 1]), go = simd::splat<W>(g[2 * r + 1]);
            b += ho * s[F + ((i - r) & (F - 1))];
            cc += go * w[(i + r) & (F - 1)];
            ao += ho * s[(i - r) & (F - 1)];
            dd += go * w[F + ((i + 1 + r) & (F - 1))];
        }
        const V half = simd::splat<W>(0.5);
        out[2 * i] = (((a + b) + cc) + d) * half;
        out[2 * i + 1] = (((ao + bo) + co) + dd) * half;
    }
    simd::rows_to_blocks<W, C>(out);
#pragma GCC unroll 16
    for (int q = 0; q < C; ++q) simd::store<W>(P + q * W, out[q]);
}

template <int W, int C>
CASCADE_INLINE void merge_level_lanes(const double* smooth, const double* details, int parents, const double* g,
                                      const double* h, int m, double* next) {
    for (int j = 0; j < parents; j += W) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * C;
        merge_lanes<W, C>(smooth + at, details + at, g, h, m, next + at);
    }
}

// Rebuilds the `parents` parents of c values each from their children.
template <int W>
CASCADE_INLINE void merge_level(const double* smooth, const double* details, int c, int parents, const double* g,
                                const double* h, int m, double* next, double* windows, long long window_capacity) {
    const int f = c / 2;
    const Reach r = merge_reach(m);
    if (f >= 4 * W && 4LL * (r.before + W + r.after) <= window_capacity) {
        for (int j = 0; j < parents; ++j) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * c;
            merge_block<W>({smooth + at, smooth + at + f, details + at, details + at + f}, f, g, h, m, next + at,
                           windows, 0, f);
        }
        return;
    }
    if (c <= 4 * W && parents >= W) {
        if (c == 2) return merge_level_lanes<W, 2>(smooth, details, parents, g, h, m, next);
        if (c == 4) return merge_level_lanes<W, 4>(smooth, details, parents, g, h, m, next);
        if (c == 8) return merge_level_lanes<W, 8>(smooth, details, parents, g, h, m, next);
        if constexpr (W >= 4)
            if (c == 16) return merge_level_lanes<W, 16>(smooth, details, parents, g, h, m, next);
        if constexpr (W >= 8)
            if (c == 32) return merge_level_lanes<W, 32>(smooth, details, parents, g, h, m, next);
    }
    for (int j = 0; j < parents; ++j) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * c;
        merge_scalar({smooth + at, smooth + at + f, details + at, details + at + f}, f, g, h, m, next + at, 0, f);
    }
}

// One level rebuilt whole: the parents of c values into `next`, from their children in
// `smooth` and `details`.
struct WholeMerge {
    const double* smooth;
    const double* details;
    int c;
    const double* g;
    const double* h;
    int m;
    double* next;
};

// Chunks u0 .. u1 - 1 of a level rebuilt whole (chunk u: child positions (u mod per) kChunk on
// of parent u / per, per = c / 2 / kChunk).
template <int W>
CASCADE_INLINE void merge_chunks_body(const WholeMerge& l, long u0, long u1, double* windows, long long capacity) {
    const int f = l.c / 2;
    const Reach r = merge_reach(l.m);
    const long per = f / kChunk;
    const bool vector = f >= 4 * W && 4LL * (r.before + W + r.after) <= capacity;
    for (long u = u0; u < u1;) {
        const long j = u / per, last = u1 < (j + 1) * per ? u1 : (j + 1) * per;
        const int begin = static_cast<int>((u - j * per) * kChunk), end = static_cast<int>((last - j * per) * kChunk);
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * l.c;
        const Children children{l.smooth + at, l.smooth + at + f, l.details + at, l.details + at + f};
        if (vector)
            merge_block<W>(children, f, l.g, l.h, l.m, l.next + at, windows, begin, end);
        else
            merge_scalar(children, f, l.g, l.h, l.m, l.next + at, begin, end);
        u = last;
    }
}

// The depths D down to `last`, whose parents fit a tile, for the tiles of rows t0 .. t1 - 1.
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

// Depth d reads the smooth blocks that depth d + 1 rebuilt.
inline const double* merge_source(const TiledMerges& t, int d) {
    return d == t.D ? column(t.table, t.n, 0) : smooth_target<double>(t.x, t.spare, d);
}

template <int W>
CASCADE_INLINE void merge_tiles_body(const TiledMerges& t, long t0, long t1, double* windows, long long capacity) {
    for (std::ptrdiff_t row = t0 * t.tile; row < t1 * t.tile; row += t.tile)
        for (int d = t.D; d >= t.last; --d) {
            const int c = t.n >> (d - 1);
            merge_level<W>(merge_source(t, d) + row, column(t.table, t.n, d) + row, c, t.tile / c, t.g, t.h, t.m,
                           smooth_target(t.x, t.spare, d - 1) + row, windows, capacity);
        }
}

CASCADE_DISPATCH(void, split_chunks, split_chunks_body,
                 (const WholeLevel& l, long u0, long u1, double* window, long long capacity),
                 (l, u0, u1, window, capacity))
CASCADE_DISPATCH(void, split_tiles, split_tiles_body,
                 (const TiledLevels& t, long t0, long t1, double* window, long long capacity),
                 (t, t0, t1, window, capacity))
CASCADE_DISPATCH(void, merge_chunks, merge_chunks_body,
                 (const WholeMerge& l, long u0, long u1, double* windows, long long capacity),
                 (l, u0, u1, windows, capacity))
CASCADE_DISPATCH(void, merge_tiles, merge_tiles_body,
                 (const TiledMerges& t, long t0, long t1, double* windows, long long capacity),
                 (t, t0, t1, windows, capacity))

// ---- threads ----------------------------------------------------------------------------------
// Every level is split where its outputs are independent: a level done whole into ranges of
// chunks, the tiled levels into ranges of tiles (a tile's rows depend on no other tile). A level
// done whole is finished before the next starts. Each range writes only its own outputs and
// takes the slice of the window section that lies under them (2 kChunk doubles a chunk, tile
// doubles a tile), so one range over everything uses the whole section, as one thread does.
// When the calls split, and the tile sizes: kernels/parallel/tables.h.
using parallel::tables::split;
using parallel::tables::threads_for;
int tile_rows(int n, int threads) { return parallel::tables::tile_rows(n, kTile, threads); }

}  // namespace

void rshift(const double* src, double* dst, int n) {
    dst[0] = src[n - 1];
    for (int i = 1; i < n; ++i) dst[i] = src[i - 1];
}

void lshift(const double* src, double* dst, int n) {
    for (int i = 0; i + 1 < n; ++i) dst[i] = src[i + 1];
    dst[n - 1] = src[0];
}

void half(double* a, int n) {
    for (int i = 0; i < n; ++i) a[i] *= 0.5;
}

void tiwt(const double* x, int n, int D, const double* g, const double* h, int m, double* table,
          double* scratch) {
    if (D <= 0) {
        copydouble(x, table, n);
        return;
    }
    double* spare = section(scratch, n, kLevel);
    double* windows = section(scratch, n, kWindows);
    const int threads = threads_for(n, D);
    const int tile = tile_rows(n, threads);
    TiledLevels t{x, n, D, g, h, m, table, spare, tile, 0};
    int i = 0;
    for (; i < D && (n >> i) > tile; ++i) {
        const WholeLevel l{split_source(t, i), n >> i, g, h, m, column(table, n, i + 1),
                           smooth_target(table, spare, D - 1 - i)};
        split(threads, n / (2 * kChunk), 2 * kChunk, 1, [&](long u0, long u1) {
            split_chunks(l, u0, u1, windows + 2 * kChunk * u0, 2LL * kChunk * (u1 - u0));
        });
    }
    t.first = i;
    if (i < D)
        split(threads, n / tile, tile, D - i, [&](long t0, long t1) {
            split_tiles(t, t0, t1, windows + t0 * tile, static_cast<long long>(t1 - t0) * tile);
        });
}

void tiwtsynthesis(double* x, int n, int D, const double* g, const double* h, int m, const double* table,
                   double* scratch) {
    if (D <= 0) {
        copydouble(table, x, n);
        return;
    }
    double* spare = section(scratch, n, kLevel);
    double* windows = section(scratch, n, kWindows);
    const int threads = threads_for(n, D);
    const int tile = tile_rows(n, threads);
    // the deepest levels first, a tile of rows at a time (see kTile), then the rest whole
    int d = D;
    while (d >= 1 && (n >> (d - 1)) <= tile) --d;
    const TiledMerges t{x, n, D, g, h, m, table, spare, tile, d + 1};
    if (d < D)
        split(threads, n / tile, tile, D - d, [&](long t0, long t1) {
            merge_tiles(t, t0, t1, windows + t0 * tile, static_cast<long long>(t1 - t0) * tile);
        });
    for (; d >= 1; --d) {
        const WholeMerge l{merge_source(t, d), column(table, n, d), n >> (d - 1), g, h, m,
                           smooth_target(x, spare, d - 1)};
        split(threads, n / (2 * kChunk), 2 * kChunk, 1, [&](long u0, long u1) {
            merge_chunks(l, u0, u1, windows + 2 * kChunk * u0, 2LL * kChunk * (u1 - u0));
        });
    }
}

}  // namespace stationary
