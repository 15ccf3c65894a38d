// The loop every triadic refinement shares, one block per vector lane, and what it does with
// the predictions: store them, or fold them straight into a pyramid level's detail (the
// forward transform's scale * (level - prediction), the inverse's detail / scale +
// prediction), so that no separate pass over the predictions is needed.
//
// A rule set supplies the first block's rule and the inner blocks' rule as scalar functions
// (used for the two edge blocks and the inner blocks that do not fill a vector) and the
// inner rule again over vectors, each lane doing the scalar operations of its block. Every
// output gets the bits of the one-block-at-a-time evaluation. Any range of blocks can be
// refined on its own, which is how a refinement is shared out to threads (see split_blocks).
#pragma once

#include "kernels/parallel/pool.h"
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

// The values being refined: block k's is at[k - origin]. A refinement of a whole sequence
// reads it in place (origin 0); a pyramid level may read a window of it.
struct Source {
    const double* at;
    long origin;
    CASCADE_INLINE const double* operator()(long k) const { return at + (k - origin); }
    CASCADE_INLINE double operator[](long k) const { return at[k - origin]; }
};

// D = 0: every value three times (blocks [begin, end)).
template <int W, Combine C>
CASCADE_INLINE void repeat(const Source& v, long begin, long end, const Output& out) {
    long k = begin;
    for (; k + W <= end; k += W) {
        const simd::vec<W> x = simd::load<W>(v(k));
        put_blocks<W, C>(out, k, x, x, x);
    }
    for (; k < end; ++k) put_block<C>(out, k, v[k], v[k], v[k]);
}

// D = 2 (n >= 3): the first-block rule on the first block, the inner rule on blocks 1 .. n-2,
// and the first-block rule on the negated, reversed last three values for the last block,
// negated back and stored right to left. The negations are kept as written: they fix the
// signs of zero results. Only blocks [begin, end) are refined.
template <int W, Combine C, class Rules>
CASCADE_INLINE void quadratic(const Source& v, long n, long begin, long end, const Output& out) {
    double o0, o1, o2;
    if (begin == 0) {
        Rules::left(v[0], v[1], v[2], &o0, &o1, &o2);
        put_block<C>(out, 0, o0, o1, o2);
    }
    long k = begin > 1 ? begin : 1;
    const long inner_end = end < n - 1 ? end : n - 1;
    for (; k + W <= inner_end; k += W) {
        simd::vec<W> r0, r1, r2;
        Rules::template middle<W>(simd::load<W>(v(k - 1)), simd::load<W>(v(k)), simd::load<W>(v(k + 1)), r0, r1, r2);
        put_blocks<W, C>(out, k, r0, r1, r2);
    }
    for (; k < inner_end; ++k) {
        Rules::middle(v[k - 1], v[k], v[k + 1], &o0, &o1, &o2);
        put_block<C>(out, k, o0, o1, o2);
    }
    if (end == n) {
        Rules::left(-v[n - 1], -v[n - 2], -v[n - 3], &o0, &o1, &o2);
        put_block<C>(out, n - 1, -o2, -o1, -o0);
    }
}

// Refines blocks [begin, end) of the n values of v with degree D (0, or 2 with n >= 3; any
// other D writes nothing), each block exactly as the refinement of the whole sequence refines
// it. v must hold the blocks [begin - 1, end + 1) that exist, and blocks 0 .. 2 (n-3 .. n-1)
// when the first (last) block is among them.
template <int W, class Rules>
CASCADE_INLINE void refine(const Source& v, long n, int D, const Output& out, long begin, long end) {
    if (D == 0) {
        switch (out.mode) {
            case Combine::store: return repeat<W, Combine::store>(v, begin, end, out);
            case Combine::difference: return repeat<W, Combine::difference>(v, begin, end, out);
            case Combine::unscaled_sum: return repeat<W, Combine::unscaled_sum>(v, begin, end, out);
        }
    } else if (D == 2) {
        switch (out.mode) {
            case Combine::store: return quadratic<W, Combine::store, Rules>(v, n, begin, end, out);
            case Combine::difference: return quadratic<W, Combine::difference, Rules>(v, n, begin, end, out);
            case Combine::unscaled_sum: return quadratic<W, Combine::unscaled_sum, Rules>(v, n, begin, end, out);
        }
    }
}

// ---- splitting a refinement over threads ---------------------------------------------------
//
// The blocks are cut into units that start where the one-thread loop starts a step of the
// widest vector: unit 0 at block 0, unit u at block `first` + 8u, where `first` is the first
// block of the lane loop (1 for D = 2, whose block 0 takes the edge rule; 0 otherwise). Every
// block is then refined by the same kind of step, lanes or scalar, with any split as on one
// thread, so even the signs of NaN results stay the same.
constexpr long kLaneGroup = 8;  // the most lanes any path takes

struct BlockUnits {
    long n;
    long first;
    BlockUnits(long blocks, int D) : n(blocks), first(D == 2 ? 1 : 0) {}
    long count() const {
        if (n <= 0) return 0;
        const long rest = (n - first + kLaneGroup - 1) / kLaneGroup;
        return rest > 1 ? rest : 1;
    }
    // The first block of unit u (n for u = count()).
    long start(long u) const {
        if (u == 0) return 0;
        const long s = first + u * kLaneGroup;
        return s < n ? s : n;
    }
};

inline long unit_grain(long grain) { return (grain + kLaneGroup - 1) / kLaneGroup; }

// Calls blocks(begin, end) for ranges of units covering the n blocks, split over the
// threads in ranges of at least `grain` blocks (all on the calling thread below 2 * grain).
template <class Blocks>
void split_blocks(long n, int D, long grain, Blocks&& blocks) {
    const BlockUnits units(n, D);
    parallel::for_ranges(units.count(), unit_grain(grain), [&](long b, long e) { blocks(units.start(b), units.start(e)); });
}

// Whether split_blocks(n, D, grain, ...) would hand work to other threads (unless the pool
// is busy with another caller's).
inline bool splits(long n, int D, long grain) {
    return BlockUnits(n, D).count() >= 2 * unit_grain(grain) && parallel::threads() > 1;
}

}  // namespace lanes
}  // namespace pyramids

namespace pyramids {

// The refinements over vectors, each defined beside its rules; D as in AveRefineSeq. The
// _blocks forms refine blocks [begin, end) of the n on the calling thread (see lanes::refine);
// the others refine all n, split over the threads when n is large enough to pay for it.
void refine_average_blocks(const lanes::Source& v, long n, int D, const lanes::Output& out, long begin,
                           long end);  // average.cpp
void refine_median_blocks(const lanes::Source& v, long n, int D, const lanes::Output& out, long begin,
                          long end);  // median_refine.cpp
void refine_point_values_blocks(const lanes::Source& v, long n, int D, const lanes::Output& out, long begin,
                                long end);  // median_refine.cpp
void refine_average(const double* v, int n, int D, const lanes::Output& out);       // average.cpp
void refine_median(const double* v, int n, int D, const lanes::Output& out);        // median_refine.cpp
void refine_point_values(const double* v, int n, int D, const lanes::Output& out);  // median_refine.cpp

}  // namespace pyramids
