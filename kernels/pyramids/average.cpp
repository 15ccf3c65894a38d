#include "kernels/pyramids/average.h"

#include "kernels/pyramids/grains.h"
#include "kernels/pyramids/levels.h"
#include "kernels/pyramids/refine_lanes.h"

namespace pyramids {

void QuadAveRefine(double a, double b, double c, double* o0, double* o1, double* o2) {
    const double p = 26.0 * b;
    *o0 = ((5.0 * a + p) + (-4.0) * c) / 27.0;
    *o1 = ((29.0 * b - a) - c) / 27.0;
    *o2 = ((p + (-4.0) * a) + 5.0 * c) / 27.0;
}

void QuadAveRefineLeft(double a, double b, double c, double* o0, double* o1, double* o2) {
    *o0 = ((41.0 * a + (-19.0) * b) + 5.0 * c) / 27.0;
    *o1 = ((26.0 * a + (b + b)) - c) / 27.0;
    *o2 = ((14.0 * a + 17.0 * b) + (-4.0) * c) / 27.0;
}

void triplicate(const double* v, double* f, int n) {
    for (int k = 0; k < n; ++k) {
        const double value = v[k];
        f[3 * k] = value;
        f[3 * k + 1] = value;
        f[3 * k + 2] = value;
    }
}

namespace {

template <int W>
using vec = simd::vec<W>;

// The right edge runs the left rule on the negated, reversed last three values and negates
// the results back (see lanes::quadratic). Negation is exact, but it is kept as written: it
// decides the sign of zero results (an all-zero edge comes out as -0.0) and of NaNs.
struct AverageRules {
    static void left(double a, double b, double c, double* o0, double* o1, double* o2) {
        QuadAveRefineLeft(a, b, c, o0, o1, o2);
    }
    static void middle(double a, double b, double c, double* o0, double* o1, double* o2) {
        QuadAveRefine(a, b, c, o0, o1, o2);
    }
    template <int W>
    static CASCADE_INLINE void middle(const vec<W>& a, const vec<W>& b, const vec<W>& c, vec<W>& o0, vec<W>& o1,
                                      vec<W>& o2) {
        const vec<W> p = 26.0 * b;
        o0 = ((5.0 * a + p) + (-4.0) * c) / 27.0;
        o1 = ((29.0 * b - a) - c) / 27.0;
        o2 = ((p + (-4.0) * a) + 5.0 * c) / 27.0;
    }
};

template <int W>
CASCADE_INLINE void average_body(const lanes::Source& v, long n, int D, const lanes::Output& out, long begin,
                                 long end) {
    lanes::refine<W, AverageRules>(v, n, D, out, begin, end);
}

// B[i] = mean of the triple fine[3i .. 3i+2], added left to right.
template <int W>
CASCADE_INLINE void block_means_body(const double* fine, double* B, int m) {
    int i = 0;
    for (; i + W <= m; i += W) {
        vec<W> x, y, z;
        simd::deinterleave3<W>(simd::load<W>(fine + 3 * i), simd::load<W>(fine + 3 * i + W),
                               simd::load<W>(fine + 3 * i + 2 * W), x, y, z);
        simd::store<W>(B + i, ((x + y) + z) / 3.0);
    }
    for (; i < m; ++i) B[i] = ((fine[3 * i] + fine[3 * i + 1]) + fine[3 * i + 2]) / 3.0;
}

CASCADE_DISPATCH(void, block_means, block_means_body, (const double* fine, double* B, int m), (fine, B, m))

}  // namespace

CASCADE_DISPATCH(void, refine_average_blocks, average_body,
                 (const lanes::Source& v, long n, int D, const lanes::Output& out, long begin, long end),
                 (v, n, D, out, begin, end))

void refine_average(const double* v, int n, int D, const lanes::Output& out) {
    lanes::split_blocks(n, D, grains::of(grains::kAverageRule),
                        [&](long begin, long end) { refine_average_blocks({v, 0}, n, D, out, begin, end); });
}

namespace {

// ---- a level of the forward pyramid in one pass, for threads ---------------------------------
//
// Level j - 1 (the m block means of level j) and the detail of level j (level j minus the
// refinement of level j - 1) are made a chunk of blocks at a time: the means of the chunk and
// of its neighbours go into a window on the stack, the chunk's are stored, and the chunk is
// refined from the window while its part of level j is still in cache. The window starts and
// ends on whole groups of eight means, so every mean in it is computed by the same kind of step
// (lanes or scalar) as when all m are computed at once, and a neighbour computed by two chunks
// comes out the same in both. No chunk reads what another writes, so the chunks can be shared
// out to threads in any order, with one call into the pool per level instead of two (and one
// pass over the level instead of two). On one thread the two plain passes are a little faster,
// so a level that is not split takes those.

constexpr long kChunk = 512;  // blocks of level j - 1 per window, a multiple of kLaneGroup

// Level j - 1 into coarser[begin, end) and the detail of blocks [begin, end) of it.
void forward_level_blocks(const double* level_j, double* coarser, long m, int D, const lanes::Output& detail,
                          long begin, long end) {
    constexpr long G = lanes::kLaneGroup;
    alignas(64) double window[kChunk + 2 * G];
    for (long c = begin; c < end; c += kChunk) {
        const long c_end = end < c + kChunk ? end : c + kChunk;
        // Blocks [w, w_end): from the group holding block c - 1 (or block m - 3, which the
        // right edge's rule reads) to the group holding block c_end (all of them, at the end).
        long first_read = c == 0 ? 0 : c - 1;
        if (c_end == m && m - 3 < first_read) first_read = m - 3;
        const long w = first_read / G * G;
        const long w_end = m < (c_end / G + 1) * G ? m : (c_end / G + 1) * G;
        block_means(level_j + 3 * w, window, static_cast<int>(w_end - w));
        for (long i = c; i < c_end; ++i) coarser[i] = window[i - w];
        refine_average_blocks({window, w}, m, D, detail, c, c_end);
    }
}

}  // namespace

void AveRefineSeq(const double* v, double* f, int n, int D) {
    refine_average(v, n, D, lanes::Output{f, nullptr, 1.0, lanes::Combine::store});
}

void scopydouble(const double* src, int src_start, int src_step, double* dst, int dst_start, int dst_step,
                 int count) {
    const double* from = src + src_start;
    double* to = dst + dst_start;
    for (int i = 0; i < count; ++i) to[static_cast<long>(i) * dst_step] = from[static_cast<long>(i) * src_step];
}

// ---- the pyramid pair (level loops in levels.h) -------------------------------------------

bool fwtave(const double* x, int L, int D, double* WC, int n, int J) {
    levels::LevelBuffers buffers;
    if (!buffers.allocate_levels(n, J, L)) return false;
    const double* current = x;  // level j, 3^j values
    for (int j = J; j > L; --j) {
        const int m = pow3(j - 1);
        const int N = 3 * m;
        double* coarser = buffers.level(j - 1, J);
        const lanes::Output detail{WC + N, current, level_scale(J - j), lanes::Combine::difference};
        const long grain = grains::of(grains::kAverageLevel);
        if (lanes::splits(m, D, grain)) {
            lanes::split_blocks(m, D, grain,
                                [&](long b, long e) { forward_level_blocks(current, coarser, m, D, detail, b, e); });
        } else {  // on one thread the two passes are the faster
            block_means(current, coarser, m);
            refine_average_blocks({coarser, 0}, m, D, detail, 0, m);
        }
        current = coarser;
    }
    levels::store_coarse(current, L, J, WC);
    return true;
}

bool iwtave(const double* WC, int L, int D, double* y, int n, int J) {
    return levels::inverse(WC, L, D, y, n, J, refine_average);
}

}  // namespace pyramids
