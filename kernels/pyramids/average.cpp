#include "kernels/pyramids/average.h"

#include "kernels/pyramids/levels.h"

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

// The right edge runs the left rule on the negated, reversed last three values and negates
// the results back. Negation is exact, but it is kept as written: it decides the sign of
// zero results (an all-zero edge comes out as -0.0) and of NaNs.
void refine_right_edge(const double* v, double* f, int n) {
    double o0, o1, o2;
    QuadAveRefineLeft(-v[n - 1], -v[n - 2], -v[n - 3], &o0, &o1, &o2);
    f[3 * n - 1] = -o0;
    f[3 * n - 2] = -o1;
    f[3 * n - 3] = -o2;
}

void refine_quadratic(const double* v, double* f, int n) {
    QuadAveRefineLeft(v[0], v[1], v[2], &f[0], &f[1], &f[2]);
    double a = v[0], b = v[1];
    for (int k = 1; k + 1 < n; ++k) {
        const double c = v[k + 1];
        QuadAveRefine(a, b, c, &f[3 * k], &f[3 * k + 1], &f[3 * k + 2]);
        a = b;
        b = c;
    }
    refine_right_edge(v, f, n);
}

}  // namespace

void AveRefineSeq(const double* v, double* f, int n, int D) {
    if (D == 0)
        triplicate(v, f, n);
    else if (D == 2)
        refine_quadratic(v, f, n);
}

void scopydouble(const double* src, int src_start, int src_step, double* dst, int dst_start, int dst_step,
                 int count) {
    const double* from = src + src_start;
    double* to = dst + dst_start;
    for (int i = 0; i < count; ++i) to[static_cast<long>(i) * dst_step] = from[static_cast<long>(i) * src_step];
}

// ---- the pyramid pair (level loops in levels.h) -------------------------------------------

namespace {

// B[i] = mean of the triple fine[3i .. 3i+2], added left to right.
void block_means(const double* fine, double* B, int m) {
    for (int i = 0; i < m; ++i) B[i] = ((fine[3 * i] + fine[3 * i + 1]) + fine[3 * i + 2]) / 3.0;
}

}  // namespace

bool fwtave(const double* x, int L, int D, double* WC, int n, int J) {
    levels::LevelBuffers buffers;
    if (!buffers.allocate_levels(n, J, L)) return false;
    const double* current = x;  // level j, 3^j values
    for (int j = J; j > L; --j) {
        const int m = pow3(j - 1);
        const int N = 3 * m;
        double* coarser = buffers.level(j - 1, J);
        block_means(current, coarser, m);
        double* slot = WC + N;
        AveRefineSeq(coarser, slot, m, D);
        levels::scaled_difference(current, level_scale(J - j), slot, N);
        current = coarser;
    }
    levels::store_coarse(current, L, J, WC);
    return true;
}

bool iwtave(const double* WC, int L, int D, double* y, int n, int J) {
    return levels::inverse(WC, L, D, y, n, J, AveRefineSeq);
}

}  // namespace pyramids
