// The median-interpolating pyramid pair.
//
// Memory: the signal copy X doubles as level J (its details are taken before its first
// merge pass), the coarser levels ping-pong between two arrays of n/3 and n/9 values, the
// merge passes share one work array of at most n/3 values, and every prediction is written
// straight into the detail slot (or the output) that receives it. The arithmetic is that of
// separate current-level, medians and prediction arrays, value for value.
#include <cstddef>
#include <cstdlib>

#include "kernels/pyramids/average.h"
#include "kernels/pyramids/median.h"
#include "kernels/pyramids/median_sort.h"

namespace pyramids {

namespace {

double* allocate(int count) { return static_cast<double*>(std::malloc(sizeof(double) * static_cast<std::size_t>(count))); }

struct LevelBuffers {
    double* larger = nullptr;   // levels J-1, J-3, ...: n/3 values
    double* smaller = nullptr;  // levels J-2, J-4, ...: n/9 values
    double* merge = nullptr;    // merge passes j = J-1 .. lowest+1: 3^(J - lowest) values

    // Buffers for the levels from J-1 down to `lowest` (none when lowest >= J); the merge
    // array only for a forward transform.
    bool allocate_levels(int n, int J, int lowest) {
        if (lowest <= J - 1) larger = allocate(n / 3);
        if (lowest <= J - 2) smaller = allocate(n / 9);
        return (lowest > J - 1 || larger) && (lowest > J - 2 || smaller);
    }
    bool allocate_merge(int J, int lowest) {
        if (lowest > J - 2) return true;  // only the triples are sorted, in place
        merge = allocate(pow3(J - lowest));
        return merge != nullptr;
    }
    ~LevelBuffers() {
        std::free(larger);
        std::free(smaller);
        std::free(merge);
    }
    // Where level j < J lives.
    double* level(int j, int J) const { return (J - j) % 2 == 1 ? larger : smaller; }
};

// B[i] = median of the triple X[3i .. 3i+2], as the middle of its merge; X is not changed.
void triple_medians(const double* X, double* B, int m) {
    for (int i = 0; i < m; ++i) {
        double sorted[3];
        merge3(X + 3 * i, X + 3 * i + 1, X + 3 * i + 2, 1, sorted);
        B[i] = sorted[1];
    }
}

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
    if (!buffers.allocate_levels(n, J, L) || !buffers.allocate_merge(J, L)) return false;
    const double* current = X;  // level j, 3^j values
    for (int j = J; j > L; --j) {
        const int m = pow3(j - 1);
        const int N = 3 * m;
        double* coarser = buffers.level(j - 1, J);
        if (j == J) {
            triple_medians(X, coarser, m);  // X is still level J itself
        } else {
            const int run = pow3(J - j);
            if (j == J - 1) sort_triples(X, n);  // level J's details are done with X
            merge_pass(X, n, run, buffers.merge);
            run_medians(X, 3 * run, coarser, m);
        }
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
