// Four-double vectors for the trigonometric kernels, and the choice of instruction set.
//
// Every lane operation is the IEEE operation on doubles, so a vectorised loop gives the
// same bits as its scalar form as long as each lane performs the same operations in the
// same order. Bodies are written once as always-inline functions and instantiated for the
// baseline instruction set and for AVX2, chosen by the one dispatch of every family
// (kernels/simd/dispatch.h); AVX2 brings no fused multiply-add, and the build forbids
// contraction anyway.
#pragma once

#include "kernels/simd/dispatch.h"

// The vector helpers are always inlined, so the vector-passing convention never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace trig {
namespace simd {

typedef double v4d __attribute__((vector_size(32)));
typedef long long v4i __attribute__((vector_size(32)));
// The same vector at any double-aligned address. Accesses through it alias doubles only
// (unlike memcpy, which could alias any object and would force pointers to be reloaded).
typedef double v4d_unaligned __attribute__((vector_size(32), aligned(8)));

#define TRIG_INLINE inline __attribute__((always_inline))

TRIG_INLINE v4d load(const double* p) { return *reinterpret_cast<const v4d_unaligned*>(p); }
TRIG_INLINE void store(double* p, const v4d& v) { *reinterpret_cast<v4d_unaligned*>(p) = v; }
TRIG_INLINE v4d splat(double x) { return v4d{x, x, x, x}; }
// Lane selections; in the two-vector forms lanes 4..7 are those of the second vector.
#if defined(__clang__)
#define TRIG_SHUFFLE(a, b, i0, i1, i2, i3) __builtin_shufflevector(a, b, i0, i1, i2, i3)
#else
#define TRIG_SHUFFLE(a, b, i0, i1, i2, i3) __builtin_shuffle(a, b, ::trig::simd::v4i{i0, i1, i2, i3})
#endif
// Lanes in the opposite order.
TRIG_INLINE v4d reversed(const v4d& v) { return TRIG_SHUFFLE(v, v, 3, 2, 1, 0); }
// The even and the odd lanes of the eight values lo, hi.
TRIG_INLINE v4d even_lanes(const v4d& lo, const v4d& hi) { return TRIG_SHUFFLE(lo, hi, 0, 2, 4, 6); }
TRIG_INLINE v4d odd_lanes(const v4d& lo, const v4d& hi) { return TRIG_SHUFFLE(lo, hi, 1, 3, 5, 7); }
// The eight values e0, o0, e1, o1, ... of even and odd lanes, first and second half.
TRIG_INLINE v4d interleave_low(const v4d& even, const v4d& odd) { return TRIG_SHUFFLE(even, odd, 0, 4, 1, 5); }
TRIG_INLINE v4d interleave_high(const v4d& even, const v4d& odd) { return TRIG_SHUFFLE(even, odd, 2, 6, 3, 7); }

// The four-double bodies run on AVX2 whenever the chosen path is AVX2 or wider.
#define TRIG_HAVE_AVX2_PATH CASCADE_HAVE_WIDE_PATHS
#define TRIG_AVX2 CASCADE_TARGET_AVX2
inline bool has_avx2() { return ::simd::active() != ::simd::Path::sse2; }

}  // namespace simd
}  // namespace trig
