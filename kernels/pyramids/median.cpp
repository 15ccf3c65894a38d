// The median-interpolating pyramid pair.
//
// Memory: the merge passes run between X and one array of n values, the first pass from X
// into that array, so that X still holds level J when its details are taken; the coarser
// levels ping-pong between two arrays of n/3 and n/9 values; and every prediction is
// written straight into the detail slot (or the output) that receives it. The arithmetic is
// that of separate current-level, medians and prediction arrays, value for value, and the
// merge passes take exactly the decisions of merging in place.
#include <utility>

#include "kernels/pyramids/average.h"
#include "kernels/pyramids/levels.h"
#include "kernels/pyramids/median.h"
#include "kernels/pyramids/median_sort.h"

namespace pyramids {

namespace {

// After the merge passes down to level j, the samples of each block of level j - 1 form a
// sorted run of g = 3^(J-j+1) values of X: B[i] = the middle of run i.
void run_medians(const double* X, int g, double* B, int m) { scopydouble(X, (g - 1) / 2, g, B, 0, 1, m); }

}  // namespace

bool fwtmed(double* X, int L, int D, double* WC, int n, int J) {
    levels::LevelBuffers buffers;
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
        levels::scaled_difference(current, level_scale(J - j), slot, N);
        current = coarser;
    }
    levels::store_coarse(current, L, J, WC);
    return true;
}

bool iwtmed(const double* WC, int L, int D, double* y, int n, int J) {
    return levels::inverse(WC, L, D, y, n, J, NonlinearSubdivide);
}

}  // namespace pyramids
