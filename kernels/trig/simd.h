// Four-double vectors for the trigonometric kernels, and the choice of instruction set.
//
// Every lane operation is the IEEE operation on doubles, so a vectorised loop gives the
// same bits as its scalar form as long as each lane performs the same operations in the
// same order. Bodies are written once as always-inline functions and instantiated for the
// baseline instruction set and, where the processor has it, for AVX2 (which brings no
// fused multiply-add: that is a separate extension, and the build forbids contraction).
#pragma once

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
// Lanes in the opposite order.
TRIG_INLINE v4d reversed(const v4d& v) { return __builtin_shuffle(v, v4i{3, 2, 1, 0}); }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TRIG_HAVE_AVX2_PATH 1
#define TRIG_AVX2 __attribute__((target("avx2")))
inline bool has_avx2() { return __builtin_cpu_supports("avx2"); }
#else
#define TRIG_HAVE_AVX2_PATH 0
#define TRIG_AVX2
inline bool has_avx2() { return false; }
#endif

}  // namespace simd
}  // namespace trig
