// Lane helpers for the periodic kernels' vector bodies: simd::vec<W> for W = 2, 4, 8, and a
// plain double for W = 1, so that one template body also serves the last few outputs that do
// not fill a vector. Every operation is the IEEE one on each lane.
#pragma once

#include "kernels/simd/vec.h"

namespace periodic {
namespace lanes {

template <int W>
struct Of {
    using type = simd::vec<W>;
};
template <>
struct Of<1> {
    using type = double;
};
template <int W>
using V = typename Of<W>::type;

template <int W>
CASCADE_INLINE V<W> load(const double* p) {
    if constexpr (W == 1) return *p;
    else return simd::load<W>(p);
}
template <int W>
CASCADE_INLINE void store(double* p, const V<W>& v) {
    if constexpr (W == 1) *p = v;
    else simd::store<W>(p, v);
}
// x in every lane, bit for bit (-0.0 stays -0.0, where 0.0 + x would make it +0.0): lane 0
// shuffled into all lanes, which compiles to one broadcast.
template <int W>
CASCADE_INLINE V<W> splat(double x) {
    if constexpr (W == 1) {
        return x;
    } else {
        const simd::vec<W> v{x};
        if constexpr (W == 2) return CASCADE_SHUFFLE2(2, v, v, 0, 0);
        else if constexpr (W == 4) return CASCADE_SHUFFLE2(4, v, v, 0, 0, 0, 0);
        else return CASCADE_SHUFFLE2(8, v, v, 0, 0, 0, 0, 0, 0, 0, 0);
    }
}

// store(p, v), bypassing the caches (for results the kernel will not read again); p must be
// aligned to the vector's size. Call stream_fence() before returning.
template <int W>
CASCADE_INLINE void stream(double* p, const V<W>& v) {
#if defined(__clang__)
    __builtin_nontemporal_store(v, reinterpret_cast<V<W>*>(p));
#elif CASCADE_HAVE_WIDE_PATHS
    // No vector-extension spelling exists; each width names its instruction (always inlined
    // into its path's kernel, as simd::sqrt does).
    if constexpr (W == 1) *p = v;
    else if constexpr (W == 2) asm("movntpd %1, %0" : "=m"(*reinterpret_cast<V<W>*>(p)) : "x"(v));
    else if constexpr (W == 4) asm("vmovntpd %1, %0" : "=m"(*reinterpret_cast<V<W>*>(p)) : "x"(v));
    else asm("vmovntpd %1, %0" : "=m"(*reinterpret_cast<V<W>*>(p)) : "v"(v));
#else
    store<W>(p, v);
#endif
}
// Orders the streamed stores before everything after it.
CASCADE_INLINE void stream_fence() {
#if CASCADE_HAVE_WIDE_PATHS
    asm volatile("sfence" ::: "memory");
#endif
}

// Lanes 2j and 2j + 1 of the 2W values at p, as two vectors of W.
template <int W>
CASCADE_INLINE void load_pairs(const double* p, V<W>& even, V<W>& odd) {
    if constexpr (W == 1) {
        even = p[0];
        odd = p[1];
    } else {
        const V<W> a = simd::load<W>(p), b = simd::load<W>(p + W);
        even = simd::even_lanes<W>(a, b);
        odd = simd::odd_lanes<W>(a, b);
    }
}
// The 2W values e0, o0, e1, o1, ... to p.
template <int W>
CASCADE_INLINE void store_pairs(double* p, const V<W>& even, const V<W>& odd) {
    if constexpr (W == 1) {
        p[0] = even;
        p[1] = odd;
    } else {
        simd::store<W>(p, simd::interleave_low<W>(even, odd));
        simd::store<W>(p + W, simd::interleave_high<W>(even, odd));
    }
}

// store_pairs, streamed; p aligned to the vectors' size.
template <int W>
CASCADE_INLINE void stream_pairs(double* p, const V<W>& even, const V<W>& odd) {
    if constexpr (W == 1) {
        p[0] = even;
        p[1] = odd;
    } else {
        stream<W>(p, simd::interleave_low<W>(even, odd));
        stream<W>(p + W, simd::interleave_high<W>(even, odd));
    }
}

}  // namespace lanes
}  // namespace periodic
