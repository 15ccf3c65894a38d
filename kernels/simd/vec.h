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
template <int W>
CASCADE_INLINE vec<W> splat(double x) {
    return vec<W>{} + x;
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
