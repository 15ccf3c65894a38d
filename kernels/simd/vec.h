// Vectors of 2, 4 or 8 doubles for the kernels' vector paths, one width per path.
//
// Lane operations are the IEEE operations on doubles, so a loop that gives each lane the
// scalar operations of one output, in the scalar order, produces the scalar bits. Helpers
// are always inlined, so they take the instruction set of the kernel body that uses them and
// no vector ever crosses a call boundary.
//
//   template <int W> CASCADE_INLINE void body(...) { using V = simd::vec<W>; ... }
//   void kernel_sse2(...) { body<2>(...); }
//   CASCADE_TARGET_AVX2 void kernel_avx2(...) { body<4>(...); }
//   CASCADE_TARGET_AVX512 void kernel_avx512(...) { body<8>(...); }
#pragma once

#include "kernels/simd/dispatch.h"

// The helpers are always inlined, so the vector-passing convention never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

#define CASCADE_INLINE inline __attribute__((always_inline))

namespace simd {

template <int W>
struct Lanes;
template <>
struct Lanes<2> {
    typedef double type __attribute__((vector_size(16)));
    typedef double unaligned __attribute__((vector_size(16), aligned(8)));
    typedef long long index __attribute__((vector_size(16)));
};
template <>
struct Lanes<4> {
    typedef double type __attribute__((vector_size(32)));
    typedef double unaligned __attribute__((vector_size(32), aligned(8)));
    typedef long long index __attribute__((vector_size(32)));
};
template <>
struct Lanes<8> {
    typedef double type __attribute__((vector_size(64)));
    typedef double unaligned __attribute__((vector_size(64), aligned(8)));
    typedef long long index __attribute__((vector_size(64)));
};

template <int W>
using vec = typename Lanes<W>::type;

template <int W>
CASCADE_INLINE vec<W> load(const double* p) {
    return *reinterpret_cast<const typename Lanes<W>::unaligned*>(p);
}
template <int W>
CASCADE_INLINE void store(double* p, const vec<W>& v) {
    *reinterpret_cast<typename Lanes<W>::unaligned*>(p) = v;
}
// Every lane x, the sign of a zero included.
template <int W>
CASCADE_INLINE vec<W> splat(double x) {
    if constexpr (W == 2) return vec<W>{x, x};
    else if constexpr (W == 4) return vec<W>{x, x, x, x};
    else return vec<W>{x, x, x, x, x, x, x, x};
}

#if defined(__clang__)
#define CASCADE_SHUFFLE2(W, a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define CASCADE_SHUFFLE2(W, a, b, ...) __builtin_shuffle(a, b, typename ::simd::Lanes<W>::index{__VA_ARGS__})
#endif

// The even and the odd lanes of the 2W values lo, hi (lo first).
template <int W>
CASCADE_INLINE vec<W> even_lanes(const vec<W>& lo, const vec<W>& hi) {
    if constexpr (W == 2) return CASCADE_SHUFFLE2(2, lo, hi, 0, 2);
    else if constexpr (W == 4) return CASCADE_SHUFFLE2(4, lo, hi, 0, 2, 4, 6);
    else return CASCADE_SHUFFLE2(8, lo, hi, 0, 2, 4, 6, 8, 10, 12, 14);
}
template <int W>
CASCADE_INLINE vec<W> odd_lanes(const vec<W>& lo, const vec<W>& hi) {
    if constexpr (W == 2) return CASCADE_SHUFFLE2(2, lo, hi, 1, 3);
    else if constexpr (W == 4) return CASCADE_SHUFFLE2(4, lo, hi, 1, 3, 5, 7);
    else return CASCADE_SHUFFLE2(8, lo, hi, 1, 3, 5, 7, 9, 11, 13, 15);
}
// The 2W values e0, o0, e1, o1, ...: their first W, and their last W.
template <int W>
CASCADE_INLINE vec<W> interleave_low(const vec<W>& even, const vec<W>& odd) {
    if constexpr (W == 2) return CASCADE_SHUFFLE2(2, even, odd, 0, 2);
    else if constexpr (W == 4) return CASCADE_SHUFFLE2(4, even, odd, 0, 4, 1, 5);
    else return CASCADE_SHUFFLE2(8, even, odd, 0, 8, 1, 9, 2, 10, 3, 11);
}
template <int W>
CASCADE_INLINE vec<W> interleave_high(const vec<W>& even, const vec<W>& odd) {
    if constexpr (W == 2) return CASCADE_SHUFFLE2(2, even, odd, 1, 3);
    else if constexpr (W == 4) return CASCADE_SHUFFLE2(4, even, odd, 2, 6, 3, 7);
    else return CASCADE_SHUFFLE2(8, even, odd, 4, 12, 5, 13, 6, 14, 7, 15);
}
// Lanes in the opposite order.
template <int W>
CASCADE_INLINE vec<W> reversed(const vec<W>& v) {
    if constexpr (W == 2) return CASCADE_SHUFFLE2(2, v, v, 1, 0);
    else if constexpr (W == 4) return CASCADE_SHUFFLE2(4, v, v, 3, 2, 1, 0);
    else return CASCADE_SHUFFLE2(8, v, v, 7, 6, 5, 4, 3, 2, 1, 0);
}

// The 3W values x0, y0, z0, x1, y1, z1, ... as three vectors p0, p1, p2 (p0 first).
template <int W>
CASCADE_INLINE void interleave3(const vec<W>& x, const vec<W>& y, const vec<W>& z, vec<W>& p0, vec<W>& p1,
                                vec<W>& p2) {
    if constexpr (W == 2) {
        p0 = CASCADE_SHUFFLE2(2, x, y, 0, 2);
        p1 = CASCADE_SHUFFLE2(2, z, x, 0, 3);
        p2 = CASCADE_SHUFFLE2(2, y, z, 1, 3);
    } else if constexpr (W == 4) {
        p0 = CASCADE_SHUFFLE2(4, CASCADE_SHUFFLE2(4, x, y, 0, 4, 0, 1), z, 0, 1, 4, 3);
        p1 = CASCADE_SHUFFLE2(4, CASCADE_SHUFFLE2(4, x, y, 5, 0, 2, 6), z, 0, 5, 2, 3);
        p2 = CASCADE_SHUFFLE2(4, CASCADE_SHUFFLE2(4, x, y, 0, 3, 7, 0), z, 6, 1, 2, 7);
    } else {
        p0 = CASCADE_SHUFFLE2(8, CASCADE_SHUFFLE2(8, x, y, 0, 8, 0, 1, 9, 0, 2, 10), z, 0, 1, 8, 3, 4, 9, 6, 7);
        p1 = CASCADE_SHUFFLE2(8, CASCADE_SHUFFLE2(8, x, y, 0, 3, 11, 0, 4, 12, 0, 5), z, 10, 1, 2, 11, 4, 5, 12, 7);
        p2 = CASCADE_SHUFFLE2(8, CASCADE_SHUFFLE2(8, x, y, 13, 0, 6, 14, 0, 7, 15, 0), z, 0, 13, 2, 3, 14, 5, 6, 15);
    }
}
// The inverse: x, y, z = every third of the 3W values p0, p1, p2, from the first, second, third.
template <int W>
CASCADE_INLINE void deinterleave3(const vec<W>& p0, const vec<W>& p1, const vec<W>& p2, vec<W>& x, vec<W>& y,
                                  vec<W>& z) {
    if constexpr (W == 2) {
        x = CASCADE_SHUFFLE2(2, p0, p1, 0, 3);
        y = CASCADE_SHUFFLE2(2, p0, p2, 1, 2);
        z = CASCADE_SHUFFLE2(2, p1, p2, 0, 3);
    } else if constexpr (W == 4) {
        x = CASCADE_SHUFFLE2(4, CASCADE_SHUFFLE2(4, p0, p1, 0, 3, 6, 0), p2, 0, 1, 2, 5);
        y = CASCADE_SHUFFLE2(4, CASCADE_SHUFFLE2(4, p0, p1, 1, 4, 7, 0), p2, 0, 1, 2, 6);
        z = CASCADE_SHUFFLE2(4, CASCADE_SHUFFLE2(4, p0, p1, 2, 5, 0, 0), p2, 0, 1, 4, 7);
    } else {
        x = CASCADE_SHUFFLE2(8, CASCADE_SHUFFLE2(8, p0, p1, 0, 3, 6, 9, 12, 15, 0, 0), p2, 0, 1, 2, 3, 4, 5, 10, 13);
        y = CASCADE_SHUFFLE2(8, CASCADE_SHUFFLE2(8, p0, p1, 1, 4, 7, 10, 13, 0, 0, 0), p2, 0, 1, 2, 3, 4, 8, 11, 14);
        z = CASCADE_SHUFFLE2(8, CASCADE_SHUFFLE2(8, p0, p1, 2, 5, 8, 11, 14, 0, 0, 0), p2, 0, 1, 2, 3, 4, 9, 12, 15);
    }
}

// |v| lane by lane: the sign bit cleared, as fabs does.
template <int W>
CASCADE_INLINE vec<W> abs(const vec<W>& v) {
    typedef typename Lanes<W>::index I;
    return reinterpret_cast<vec<W>>(reinterpret_cast<I>(v) & (I{} + 0x7fffffffffffffffLL));
}

// The correctly rounded square root of every lane. No vector-extension spelling exists, and
// an intrinsic would need its path's target attribute on every body that inlines it, so
// each width names its one instruction directly (always inlined into its path's kernel).
template <int W>
CASCADE_INLINE vec<W> sqrt(const vec<W>& v) {
    vec<W> r;
#if CASCADE_HAVE_WIDE_PATHS && !defined(__clang__)  // clang's checks of the operands' width
                                                     // precede the path's target: lane by lane
    if constexpr (W == 2) asm("sqrtpd %1, %0" : "=x"(r) : "x"(v));
    else if constexpr (W == 4) asm("vsqrtpd %1, %0" : "=x"(r) : "x"(v));
    else asm("vsqrtpd %1, %0" : "=v"(r) : "v"(v));
#else
    for (int i = 0; i < W; ++i) r[i] = __builtin_sqrt(v[i]);
#endif
    return r;
}

// Even lanes from a, odd lanes from b.
template <int W>
CASCADE_INLINE vec<W> alternating(const vec<W>& a, const vec<W>& b) {
    if constexpr (W == 2) return CASCADE_SHUFFLE2(2, a, b, 0, 3);
    else if constexpr (W == 4) return CASCADE_SHUFFLE2(4, a, b, 0, 5, 2, 7);
    else return CASCADE_SHUFFLE2(8, a, b, 0, 9, 2, 11, 4, 13, 6, 15);
}

// B vectors (B a power of two) loaded from W consecutive blocks of B values each, block l
// holding values l*B .. l*B + B - 1 of the run, become B rows: v[r] lane l = value r of
// block l. Each stage sends the even values of the run to its first half and the odd ones to
// its second; log2(B) stages move the position within a block to the top.
template <int W, int B>
CASCADE_INLINE void blocks_to_rows(vec<W> (&v)[B]) {
#pragma GCC unroll 8
    for (int stage = 1; stage < B; stage *= 2) {
        vec<W> t[B];
#pragma GCC unroll 64
        for (int s = 0; s < B / 2; ++s) {
            t[s] = even_lanes<W>(v[2 * s], v[2 * s + 1]);
            t[B / 2 + s] = odd_lanes<W>(v[2 * s], v[2 * s + 1]);
        }
#pragma GCC unroll 64
        for (int s = 0; s < B; ++s) v[s] = t[s];
    }
}
// The inverse: rows (v[r] lane l = value r of block l) back to W blocks of B values, ready to
// store as B consecutive vectors.
template <int W, int B>
CASCADE_INLINE void rows_to_blocks(vec<W> (&v)[B]) {
#pragma GCC unroll 8
    for (int stage = 1; stage < B; stage *= 2) {
        vec<W> t[B];
#pragma GCC unroll 64
        for (int s = 0; s < B / 2; ++s) {
            t[2 * s] = interleave_low<W>(v[s], v[B / 2 + s]);
            t[2 * s + 1] = interleave_high<W>(v[s], v[B / 2 + s]);
        }
#pragma GCC unroll 64
        for (int s = 0; s < B; ++s) v[s] = t[s];
    }
}

}  // namespace simd

// Defines NAME_sse2, NAME_avx2 and NAME_avx512 from one always-inline template BODY<W>, and
// NAME itself, which runs the one for the active path. RET and the parenthesised PARAMS and
// ARGS describe the signature.
#if CASCADE_HAVE_WIDE_PATHS
#define CASCADE_DISPATCH(RET, NAME, BODY, PARAMS, ARGS)                                        \
    RET NAME##_sse2 PARAMS { return BODY<2> ARGS; }                                            \
    CASCADE_TARGET_AVX2 RET NAME##_avx2 PARAMS { return BODY<4> ARGS; }                        \
    CASCADE_TARGET_AVX512 RET NAME##_avx512 PARAMS { return BODY<8> ARGS; }                    \
    RET NAME PARAMS {                                                                          \
        switch (::simd::active()) {                                                            \
            case ::simd::Path::avx512: return NAME##_avx512 ARGS;                              \
            case ::simd::Path::avx2: return NAME##_avx2 ARGS;                                  \
            default: return NAME##_sse2 ARGS;                                                  \
        }                                                                                      \
    }
#else
#define CASCADE_DISPATCH(RET, NAME, BODY, PARAMS, ARGS) \
    RET NAME PARAMS { return BODY<2> ARGS; }
#endif
