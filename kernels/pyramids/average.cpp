#include "kernels/pyramids/average.h"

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
CASCADE_INLINE void average_body(const double* v, int n, int D, const lanes::Output& out) {
    lanes::refine<W, AverageRules>(v, n, D, out);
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

CASCADE_DISPATCH(void, refine_average, average_body, (const double* v, int n, int D, const lanes::Output& out),
                 (v, n, D, out))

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
        block_means(current, coarser, m);
        refine_average(coarser, m, D, lanes::Output{WC + N, current, level_scale(J - j), lanes::Combine::difference});
        current = coarser;
    }
    levels::store_coarse(current, L, J, WC);
    return true;
}

bool iwtave(const double* WC, int L, int D, double* y, int n, int J) {
    return levels::inverse(WC, L, D, y, n, J, refine_average);
}

}  // namespace pyramids
