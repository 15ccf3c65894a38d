// The median-interpolating pyramid pair.
//
// Memory: the merge passes run between X and one array of n values, the first pass from X
// into that array, so that X still holds level J when its details are taken; the coarser
// levels ping-pong between two arrays of n/3 and n/9 values; and every prediction is
// written straight into the detail slot (or the output) that receives it. The arithmetic is
// that of separate current-level, medians and prediction arrays, value for value, and the
// merge passes take exactly the decisions of merging in place.
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "kernels/pyramids/average.h"
#include "kernels/pyramids/median.h"
#include "kernels/pyramids/median_sort.h"

namespace pyramids {

namespace {

double* allocate(int count) { return static_cast<double*>(std::malloc(sizeof(double) * static_cast<std::size_t>(count))); }

struct LevelBuffers {
    double* larger = nullptr;   // levels J-1, J-3, ...: n/3 values
    double* smaller = nullptr;  // levels J-2, J-4, ...: n/9 values
    double* runs = nullptr;     // the merge passes' other array: n values

    // Buffers for the levels from J-1 down to `lowest` (none when lowest >= J); the merge
    // array only for a forward transform.
    bool allocate_levels(int n, int J, int lowest) {
        if (lowest <= J - 1) larger = allocate(n / 3);
        if (lowest <= J - 2) smaller = allocate(n / 9);
        return (lowest > J - 1 || larger) && (lowest > J - 2 || smaller);
    }
    bool allocate_runs(int n, int J, int lowest) {
        if (lowest >= J) return true;
        runs = allocate(n);
        return runs != nullptr;
    }
    ~LevelBuffers() {
        std::free(larger);
        std::free(smaller);
        std::free(runs);
    }
    // Where level j < J lives.
    double* level(int j, int J) const { return (J - j) % 2 == 1 ? larger : smaller; }
};

// After the merge passes down to level j, the samples of each block of level j - 1 form a
// sorted run of g = 3^(J-j+1) values of X: B[i] = the middle of run i.
void run_medians(const double* X, int g, double* B, int m) { scopydouble(X, (g - 1) / 2, g, B, 0, 1, m); }

// slot[i] holds the prediction of level[i]; it becomes scale * (level[i] - prediction).
void scaled_difference(const double* level, double scale, double* slot, int N) {
    for (int i = 0; i < N; ++i) slot[i] = scale * (level[i] - slot[i]);
}

// y[i] holds the prediction; it becomes detail[i] / scale + prediction.
void add_unscaled(const double* detail, double scale, double* y, int N) {
    for (int i = 0; i < N; ++i) y[i] = detail[i] / scale + y[i];
}

}  // namespace

bool fwtmed(double* X, int L, int D, double* WC, int n, int J) {
    LevelBuffers buffers;
    if (!buffers.allocate_levels(n, J, L) || !buffers.allocate_runs(n, J, L)) return false;
    const double* current = X;  // level j, 3^j values
    double* sorted = X;         // runs of 3^(J-j) samples before pass j
    double* spare = buffers.runs;
    for (int j = J; j > L; --j) {
        const int m = pow3(j - 1);
        const int N = 3 * m;
        const int run = pow3(J - j);
        merge_pass(sorted, spare, n, run);
        std::swap(sorted, spare);
        double* coarser = buffers.level(j - 1, J);
        run_medians(sorted, 3 * run, coarser, m);
        double* slot = WC + N;
        NonlinearSubdivide(coarser, slot, m, D);
        scaled_difference(current, level_scale(J - j), slot, N);
        current = coarser;
    }
    const double scale = level_scale(J - L);
    const int coarse = pow3(L);
    for (int i = 0; i < coarse; ++i) WC[i] = scale * current[i];
    return true;
}

bool iwtmed(const double* WC, int L, int D, double* y, int n, int J) {
    LevelBuffers buffers;
    if (!buffers.allocate_levels(n, J, L)) return false;
    double* current = L == J ? y : buffers.level(L, J);
    const double coarse_scale = level_scale(J - L);
    const int coarse = pow3(L);
    for (int i = 0; i < coarse; ++i) current[i] = WC[i] / coarse_scale;
    for (int j = L + 1; j <= J; ++j) {
        const int N = pow3(j);
        double* finer = j == J ? y : buffers.level(j, J);
        NonlinearSubdivide(current, finer, N / 3, D);
        add_unscaled(WC + N, level_scale(J - j), finer, N);
        current = finer;
    }
    return true;
}

}  // namespace pyramids
