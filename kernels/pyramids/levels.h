// The level loops both triadic pyramids share: where the coarse levels live, how a level's
// detail is scaled into its slot of WC, and the whole inverse, which differs between the two
// pyramids only in the refinement that predicts each level from the one below.
//
// Only two coarse levels are ever alive at once, so the levels below the signal's own
// ping-pong between two heap arrays of n/3 and n/9 values: level J-1 in the first, J-2 in
// the second, J-3 in the first again, and so on. Predictions are written straight into the
// detail slot of WC (or the output) that receives them, already combined with the level or
// the detail (see refine_lanes.h). The arithmetic is that of separate current-level,
// coarse-level and prediction arrays, value for value.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "kernels/pyramids/average.h"
#include "kernels/pyramids/refine_lanes.h"

namespace pyramids {
namespace levels {

inline double* allocate(int count) {
    return static_cast<double*>(std::malloc(sizeof(double) * static_cast<std::size_t>(count)));
}

struct LevelBuffers {
    double* larger = nullptr;   // levels J-1, J-3, ...: n/3 values
    double* smaller = nullptr;  // levels J-2, J-4, ...: n/9 values
    double* runs = nullptr;     // the median pyramid's merge passes: n values

    // Buffers for the levels from J-1 down to `lowest` (none when lowest >= J).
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
    LevelBuffers() = default;
    LevelBuffers(const LevelBuffers&) = delete;
    LevelBuffers& operator=(const LevelBuffers&) = delete;
    ~LevelBuffers() {
        std::free(larger);
        std::free(smaller);
        std::free(runs);
    }
    // Where level j < J lives.
    double* level(int j, int J) const { return (J - j) % 2 == 1 ? larger : smaller; }
};

// WC[0 .. 3^L) = the values of level L, scaled.
inline void store_coarse(const double* level_L, int L, int J, double* WC) {
    const double scale = level_scale(J - L);
    const int coarse = pow3(L);
    for (int i = 0; i < coarse; ++i) WC[i] = scale * level_L[i];
}

// Rebuilds y[0..n) from WC: refine(coarse, m, D, output) predicts the 3m values of a level
// from the m of the level below, each added to its detail (detail / scale + prediction),
// sharing the level out to threads when it is large; the levels follow one another.
// Returns false, having written nothing, without work arrays.
template <typename Refine>
bool inverse(const double* WC, int L, int D, double* y, int n, int J, Refine refine) {
    LevelBuffers buffers;
    if (!buffers.allocate_levels(n, J, L)) return false;
    double* current = L == J ? y : buffers.level(L, J);
    const double coarse_scale = level_scale(J - L);
    const int coarse = pow3(L);
    for (int i = 0; i < coarse; ++i) current[i] = WC[i] / coarse_scale;
    for (int j = L + 1; j <= J; ++j) {
        const int N = pow3(j);
        double* finer = j == J ? y : buffers.level(j, J);
        refine(current, N / 3, D, lanes::Output{finer, WC + N, level_scale(J - j), lanes::Combine::unscaled_sum});
        current = finer;
    }
    return true;
}

}  // namespace levels
}  // namespace pyramids
