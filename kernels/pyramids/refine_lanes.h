// The loop every triadic refinement shares, one block per vector lane, and what it does with
// the predictions: store them, or fold them straight into a pyramid level's detail (the
// forward transform's scale * (level - prediction), the inverse's detail / scale +
// prediction), so that no separate pass over the predictions is needed.
//
// A rule set supplies the first block's rule and the inner blocks' rule as scalar functions
// (used for the two edge blocks and the inner blocks that do not fill a vector) and the
// inner rule again over vectors, each lane doing the scalar operations of its block. Every
// output gets the bits of the one-block-at-a-time evaluation.
#pragma once

#include "kernels/simd/vec.h"

namespace pyramids {
namespace lanes {

enum class Combine {
    store,        // f[i] = prediction
    difference,   // f[i] = scale * (other[i] - prediction)
    unscaled_sum  // f[i] = other[i] / scale + prediction
};

// Where the 3n values of a refinement go.
struct Output {
    double* f;
    const double* other;  // level (difference) or detail (unscaled_sum); unused by store
    double scale;
    Combine mode;
};

template <Combine C>
CASCADE_INLINE void put(const Output& out, long i, double p) {
    if constexpr (C == Combine::store) out.f[i] = p;
    else if constexpr (C == Combine::difference) out.f[i] = out.scale * (out.other[i] - p);
    else out.f[i] = out.other[i] / out.scale + p;
}

template <int W, Combine C>
CASCADE_INLINE void put(const Output& out, long i, const simd::vec<W>& p) {
    using simd::load;
    typedef simd::vec<W> vec;
    const vec scale = simd::splat<W>(out.scale);
    if constexpr (C == Combine::store) simd::store<W>(out.f + i, p);
    else if constexpr (C == Combine::difference) simd::store<W>(out.f + i, scale * (load<W>(out.other + i) - p));
    else simd::store<W>(out.f + i, load<W>(out.other + i) / scale + p);
}

// The thirds o0, o1, o2 of W consecutive blocks starting at block k.
template <int W, Combine C>
CASCADE_INLINE void put_blocks(const Output& out, long k, const simd::vec<W>& o0, const simd::vec<W>& o1,
                               const simd::vec<W>& o2) {
    simd::vec<W> p0, p1, p2;
    simd::interleave3<W>(o0, o1, o2, p0, p1, p2);
    put<W, C>(out, 3 * k, p0);
    put<W, C>(out, 3 * k + W, p1);
    put<W, C>(out, 3 * k + 2 * W, p2);
}

template <Combine C>
CASCADE_INLINE void put_block(const Output& out, long k, double o0, double o1, double o2) {
    put<C>(out, 3 * k, o0);
    put<C>(out, 3 * k + 1, o1);
    put<C>(out, 3 * k + 2, o2);
}

// D = 0: every value three times.
template <int W, Combine C>
CASCADE_INLINE void repeat(const double* v, int n, const Output& out) {
    int k = 0;
    for (; k + W <= n; k += W) {
        const simd::vec<W> x = simd::load<W>(v + k);
        put_blocks<W, C>(out, k, x, x, x);
    }
    for (; k < n; ++k) put_block<C>(out, k, v[k], v[k], v[k]);
}

// D = 2 (n >= 3): the first-block rule on the first block, the inner rule on blocks 1 .. n-2,
// and the first-block rule on the negated, reversed last three values for the last block,
// negated back and stored right to left. The negations are kept as written: they fix the
// signs of zero results.
template <int W, Combine C, class Rules>
CASCADE_INLINE void quadratic(const double* v, int n, const Output& out) {
    double o0, o1, o2;
    Rules::left(v[0], v[1], v[2], &o0, &o1, &o2);
    put_block<C>(out, 0, o0, o1, o2);
    int k = 1;
    for (; k + W <= n - 1; k += W) {
        simd::vec<W> r0, r1, r2;
        Rules::template middle<W>(simd::load<W>(v + k - 1), simd::load<W>(v + k), simd::load<W>(v + k + 1), r0, r1, r2);
        put_blocks<W, C>(out, k, r0, r1, r2);
    }
    for (; k + 1 < n; ++k) {
        Rules::middle(v[k - 1], v[k], v[k + 1], &o0, &o1, &o2);
        put_block<C>(out, k, o0, o1, o2);
    }
    Rules::left(-v[n - 1], -v[n - 2], -v[n - 3], &o0, &o1, &o2);
    put_block<C>(out, n - 1, -o2, -o1, -o0);
}

// Refines v[0..n) with degree D (0, or 2 with n >= 3; any other D writes nothing).
template <int W, class Rules>
CASCADE_INLINE void refine(const double* v, int n, int D, const Output& out) {
    if (D == 0) {
        switch (out.mode) {
            case Combine::store: return repeat<W, Combine::store>(v, n, out);
            case Combine::difference: return repeat<W, Combine::difference>(v, n, out);
            case Combine::unscaled_sum: return repeat<W, Combine::unscaled_sum>(v, n, out);
        }
    } else if (D == 2) {
        switch (out.mode) {
            case Combine::store: return quadratic<W, Combine::store, Rules>(v, n, out);
            case Combine::difference: return quadratic<W, Combine::difference, Rules>(v, n, out);
            case Combine::unscaled_sum: return quadratic<W, Combine::unscaled_sum, Rules>(v, n, out);
        }
    }
}

}  // namespace lanes
}  // namespace pyramids

namespace pyramids {

// The refinements over vectors, each defined beside its rules; D as in AveRefineSeq.
void refine_average(const double* v, int n, int D, const lanes::Output& out);       // average.cpp
void refine_median(const double* v, int n, int D, const lanes::Output& out);        // median_refine.cpp
void refine_point_values(const double* v, int n, int D, const lanes::Output& out);  // median_refine.cpp

}  // namespace pyramids
