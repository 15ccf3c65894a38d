#include "kernels/pyramids/average.h"

#include <cstdlib>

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

namespace {

void triplicate(const double* v, double* f, int n) {
    for (int k = 0; k < n; ++k) {
        const double value = v[k];
        f[3 * k] = value;
        f[3 * k + 1] = value;
        f[3 * k + 2] = value;
    }
}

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

// ---- the pyramid pair ------------------------------------------------------------------
//
// Only two coarse levels are ever alive at once, so the levels below the signal's own
// ping-pong between two work arrays of n/3 and n/9 values: level J-1 in the first, J-2 in
// the second, J-3 in the first again, and so on. Predictions are written straight into
// the detail slot of WC (or the output) that receives the difference, which holds exactly
// one level's worth of values. The arithmetic is that of one current-level array, one
// averages array and one prediction array, value for value.

namespace {

struct LevelBuffers {
    double* larger = nullptr;   // levels J-1, J-3, ...: n/3 values
    double* smaller = nullptr;  // levels J-2, J-4, ...: n/9 values

    // Buffers for the levels from J-1 down to `lowest` (none when lowest >= J).
    bool allocate(int n, int J, int lowest) {
        if (lowest <= J - 1) larger = static_cast<double*>(std::malloc(sizeof(double) * (n / 3)));
        if (lowest <= J - 2) smaller = static_cast<double*>(std::malloc(sizeof(double) * (n / 9)));
        return (lowest > J - 1 || larger) && (lowest > J - 2 || smaller);
    }
    ~LevelBuffers() {
        std::free(larger);
        std::free(smaller);
    }
    // Where level j < J lives.
    double* level(int j, int J) const { return (J - j) % 2 == 1 ? larger : smaller; }
};

// B[i] = mean of the triple fine[3i .. 3i+2], added left to right.
void block_means(const double* fine, double* B, int m) {
    for (int i = 0; i < m; ++i) B[i] = ((fine[3 * i] + fine[3 * i + 1]) + fine[3 * i + 2]) / 3.0;
}

// slot[i] holds the prediction of level[i]; it becomes scale * (level[i] - prediction).
void scaled_difference(const double* level, double scale, double* slot, int N) {
    for (int i = 0; i < N; ++i) slot[i] = scale * (level[i] - slot[i]);
}

// y[i] holds the prediction; it becomes detail[i] / scale + prediction.
void add_unscaled(const double* detail, double scale, double* y, int N) {
    for (int i = 0; i < N; ++i) y[i] = detail[i] / scale + y[i];
}

}  // namespace

bool fwtave(const double* x, int L, int D, double* WC, int n, int J) {
    LevelBuffers buffers;
    if (!buffers.allocate(n, J, L)) return false;
    const double* current = x;  // level j, 3^j values
    for (int j = J; j > L; --j) {
        const int m = pow3(j - 1);
        const int N = 3 * m;
        double* coarser = buffers.level(j - 1, J);
        block_means(current, coarser, m);
        double* slot = WC + N;
        AveRefineSeq(coarser, slot, m, D);
        scaled_difference(current, level_scale(J - j), slot, N);
        current = coarser;
    }
    const double scale = level_scale(J - L);
    const int coarse = pow3(L);
    for (int i = 0; i < coarse; ++i) WC[i] = scale * current[i];
    return true;
}

bool iwtave(const double* WC, int L, int D, double* y, int n, int J) {
    LevelBuffers buffers;
    if (!buffers.allocate(n, J, L)) return false;
    double* current = L == J ? y : buffers.level(L, J);
    const double coarse_scale = level_scale(J - L);
    const int coarse = pow3(L);
    for (int i = 0; i < coarse; ++i) current[i] = WC[i] / coarse_scale;
    for (int j = L + 1; j <= J; ++j) {
        const int N = pow3(j);
        double* finer = j == J ? y : buffers.level(j, J);
        AveRefineSeq(current, finer, N / 3, D);
        add_unscaled(WC + N, level_scale(J - j), finer, N);
        current = finer;
    }
    return true;
}

}  // namespace pyramids
