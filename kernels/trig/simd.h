// Vector helpers of the trigonometric kernels, on the width-generic vectors of
// kernels/simd/vec.h (the one vector style and dispatch of every family): gathers, lane
// transposes, the bit-reversal permutation, and per-path phases kept out of line.
//
// Every lane operation is the IEEE operation on doubles, so a loop that gives each lane the
// scalar operations of one output, in the scalar order, gives the scalar bits on every path.
#pragma once

#include "kernels/simd/vec.h"

namespace trig {
namespace simd {

using ::simd::load;
using ::simd::reversed;
using ::simd::splat;
using ::simd::store;
template <int W>
using vec = ::simd::vec<W>;

// p[0], p[stride], p[2 stride], ..: W values a stride apart.
template <int W>
CASCADE_INLINE vec<W> gather(const double* p, long stride) {
    if constexpr (W == 2) {
        return vec<2>{p[0], p[stride]};
    } else if constexpr (W == 4) {
        return vec<4>{p[0], p[stride], p[2 * stride], p[3 * stride]};
    } else {
        return vec<8>{p[0], p[stride], p[2 * stride], p[3 * stride], p[4 * stride], p[5 * stride], p[6 * stride],
                      p[7 * stride]};
    }
}

// p[i[0]], p[i[1]], ..: W values at any positions.
template <int W>
CASCADE_INLINE vec<W> gather(const double* p, const long* i) {
    if constexpr (W == 2) {
        return vec<2>{p[i[0]], p[i[1]]};
    } else if constexpr (W == 4) {
        return vec<4>{p[i[0]], p[i[1]], p[i[2]], p[i[3]]};
    } else {
        return vec<8>{p[i[0]], p[i[1]], p[i[2]], p[i[3]], p[i[4]], p[i[5]], p[i[6]], p[i[7]]};
    }
}

// Rows r[0 .. W-1] become columns: lane i of out[k] is lane k of r[i].
template <int W>
CASCADE_INLINE void transpose(const vec<W>* r, vec<W>* out) {
    if constexpr (W == 2) {
        out[0] = CASCADE_SHUFFLE2(2, r[0], r[1], 0, 2);
        out[1] = CASCADE_SHUFFLE2(2, r[0], r[1], 1, 3);
    } else if constexpr (W == 4) {
        const vec<4> t0 = CASCADE_SHUFFLE2(4, r[0], r[1], 0, 4, 2, 6);
        const vec<4> t1 = CASCADE_SHUFFLE2(4, r[0], r[1], 1, 5, 3, 7);
        const vec<4> t2 = CASCADE_SHUFFLE2(4, r[2], r[3], 0, 4, 2, 6);
        const vec<4> t3 = CASCADE_SHUFFLE2(4, r[2], r[3], 1, 5, 3, 7);
        out[0] = CASCADE_SHUFFLE2(4, t0, t2, 0, 1, 4, 5);
        out[1] = CASCADE_SHUFFLE2(4, t1, t3, 0, 1, 4, 5);
        out[2] = CASCADE_SHUFFLE2(4, t0, t2, 2, 3, 6, 7);
        out[3] = CASCADE_SHUFFLE2(4, t1, t3, 2, 3, 6, 7);
    } else {
        vec<8> a[8], b[8];
        #pragma GCC unroll 16
        for (int i = 0; i < 8; i += 2) {  // 2 x 2 blocks of single lanes
            a[i] = CASCADE_SHUFFLE2(8, r[i], r[i + 1], 0, 8, 2, 10, 4, 12, 6, 14);
            a[i + 1] = CASCADE_SHUFFLE2(8, r[i], r[i + 1], 1, 9, 3, 11, 5, 13, 7, 15);
        }
        #pragma GCC unroll 16
        for (int i = 0; i < 8; i += 4) {  // 2 x 2 blocks of lane pairs
            #pragma GCC unroll 16
            for (int j = 0; j < 2; ++j) {
                b[i + j] = CASCADE_SHUFFLE2(8, a[i + j], a[i + j + 2], 0, 1, 8, 9, 4, 5, 12, 13);
                b[i + j + 2] = CASCADE_SHUFFLE2(8, a[i + j], a[i + j + 2], 2, 3, 10, 11, 6, 7, 14, 15);
            }
        }
        #pragma GCC unroll 16
        for (int j = 0; j < 4; ++j) {  // 2 x 2 blocks of lane quadruples
            out[j] = CASCADE_SHUFFLE2(8, b[j], b[j + 4], 0, 1, 2, 3, 8, 9, 10, 11);
            out[j + 4] = CASCADE_SHUFFLE2(8, b[j], b[j + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        }
    }
}

// ---- bit reversal --------------------------------------------------------------------

// The m-bit reversals of 0, 1, 2, .. by the counter walk: given j = rev(i), rev(i + 1);
// half = 2^(m-1).
inline long next_reversed(long j, long half) {
    long h = half;
    while (h >= 1 && j >= h) {
        j -= h;
        h /= 2;
    }
    return j + h;
}

// Tiles of 2^K x 2^K for bit_reversed below.
// The m-bit reversal of i.
inline long reversed_bits(long i, int m) {
    long r = 0;
    for (int b = 0; b < m; ++b) r |= ((i >> b) & 1) << (m - 1 - b);
    return r;
}

// Tiles of 2^K x 2^K for bit_reversed below, those of middle bits b in [first, last) (all when
// last < 0); in place, the tile pair (b, rev b) belongs to the smaller of the two.
template <int W, int K>
CASCADE_INLINE void bit_reversed_tiles(const double* in, double* out, long n, long first = 0, long last = -1) {
    constexpr long kSide = 1L << K;
    const long row = n >> K;         // stride of a
    const long mids = n >> (2 * K);  // values of b
    unsigned char rev[kSide];
    for (long i = 0, j = 0; i < kSide; ++i, j = next_reversed(j, kSide / 2)) rev[i] = static_cast<unsigned char>(j);
    double here[kSide * kSide], there[kSide * kSide];
    // buf[r * side + c] = tile[r][c], the tile's rows starting `row` apart at base.
    const auto copy_in = [&](const double* base, double* buf) {
        for (long r = 0; r < kSide; ++r) {
            vec<W> v[kSide / W];
#pragma GCC unroll 32
            for (long c = 0; c < kSide / W; ++c) v[c] = load<W>(base + r * row + W * c);
#pragma GCC unroll 32
            for (long c = 0; c < kSide / W; ++c) store<W>(buf + r * kSide + W * c, v[c]);
        }
    };
    // tile[a][c] = buf[rev c * side + rev a].
    const auto copy_out = [&](double* base, const double* buf) {
        for (long a = 0; a < kSide; ++a) {
            const double* column = buf + rev[a];
            double* dst = base + a * row;
#pragma GCC unroll 32
            for (long c = 0; c < kSide; ++c) dst[c] = column[rev[c] * kSide];
        }
    };
    if (last < 0 || last > mids) last = mids;
    int mid_bits = 0;
    while ((1L << mid_bits) < mids) ++mid_bits;
    long rb = reversed_bits(first, mid_bits);  // reversal of b over m - 2K bits
    for (long b = first; b < last; ++b, rb = next_reversed(rb, mids / 2)) {
        if (in == out) {
            if (rb < b) continue;
            copy_in(out + kSide * b, here);
            if (rb != b) {
                copy_in(out + kSide * rb, there);
                copy_out(out + kSide * b, there);
            }
            copy_out(out + kSide * rb, here);
        } else {
            copy_in(in + kSide * rb, there);
            copy_out(out + kSide * b, there);
        }
    }
}

// out[t] = in[rev(t)] for every t < n = 2^m, rev reversing m bits; in place when out == in
// (a pure permutation: x[i] and x[rev i] trade places). With t = (a, b, c), a and c of K
// bits, rev(t) = (rev c, rev b, rev a): the 2^K x 2^K tile of middle bits b in out is the
// tile of rev b in in, its rows and columns exchanged and each taken in reversed order.
// Tiles of 32 x 32 (two of them fit the nearest cache) keep both the reads and the writes
// to a few cache lines per row.
template <int W>
CASCADE_INLINE void bit_reversed(const double* in, double* out, long n, int m) {
    if (m >= 10) return bit_reversed_tiles<W, 5>(in, out, n);
    if (m >= 6) return bit_reversed_tiles<W, 3>(in, out, n);
    long j = 0;
    if (in == out) {
        for (long i = 0; i < n; ++i) {
            if (j > i) {
                const double t = out[i];
                out[i] = out[j];
                out[j] = t;
            }
            j = next_reversed(j, n / 2);
        }
    } else {
        for (long i = 0; i < n; ++i) {
            out[i] = in[j];
            j = next_reversed(j, n / 2);
        }
    }
}

// bit_reversed splits into independent units from m = 10 on: 2^(m-10) tiles of 32 x 32
// (a tile and its partner belong to one unit); 0 below.
inline long bit_reversal_units(int m) { return m >= 10 ? 1L << (m - 10) : 0; }

// The units [first, last) of bit_reversed(in, out, n, m), m >= 10: run over every unit, the
// same permutation.
template <int W>
CASCADE_INLINE void bit_reversed_units(const double* in, double* out, long n, long first, long last) {
    bit_reversed_tiles<W, 5>(in, out, n, first, last);
}

// Calls, from a body of width W, the instance of a phase (TRIG_PHASE) for the same width.
template <int W, class F2, class F4, class F8, class... A>
CASCADE_INLINE void on_path(F2 f2, F4 f4, F8 f8, A&&... a) {
    if constexpr (W == 2) f2(a...);
    else if constexpr (W == 4) f4(a...);
    else f8(a...);
}

}  // namespace simd

// Per-path instances of one phase of a kernel, kept out of line (one function holding every
// phase gets worse code, its registers spilled across phases): NAME_sse2, NAME_avx2 and
// NAME_avx512 from BODY<2>, BODY<4> and BODY<8>, for simd::on_path.
#define TRIG_PHASE(NAME, BODY, PARAMS, ARGS)                                  \
    __attribute__((noinline)) void NAME##_sse2 PARAMS { BODY<2> ARGS; }       \
    CASCADE_TARGET_AVX2 __attribute__((noinline)) void NAME##_avx2 PARAMS {   \
        BODY<4> ARGS;                                                         \
    }                                                                         \
    CASCADE_TARGET_AVX512 __attribute__((noinline)) void NAME##_avx512 PARAMS { \
        BODY<8> ARGS;                                                         \
    }

}  // namespace trig
