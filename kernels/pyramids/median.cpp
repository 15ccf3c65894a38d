// The median-interpolating pyramid pair.
//
// Memory: the merge passes run between the work array and one array of n values, the first
// pass from the signal into that array, so that the signal is intact when the details of
// level J are taken from it (even when it is the work array itself); the coarser
// levels ping-pong between two arrays of n/3 and n/9 values; and every prediction is
// written straight into the detail slot (or the output) that receives it. The arithmetic is
// that of separate current-level, medians and prediction arrays, value for value, and the
// merge passes take exactly the decisions of merging in place.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "kernels/parallel/pool.h"
#include "kernels/pyramids/average.h"
#include "kernels/pyramids/grains.h"
#include "kernels/pyramids/levels.h"
#include "kernels/pyramids/median.h"
#include "kernels/pyramids/median_sort.h"
#include "kernels/pyramids/refine_lanes.h"

namespace pyramids {

namespace {

// After the merge passes down to level j, the samples of each block of level j - 1 form a
// sorted run of g = 3^(J-j+1) values of X: B[i] = the middle of run i.
void run_medians(const double* X, int g, double* B, int m) { scopydouble(X, (g - 1) / 2, g, B, 0, 1, m); }

// The merge pass of runs of `run` values from `sorted` into `spare`, and the middles of the
// m merged runs into B. The groups (one per block of B) are split over the threads in
// batches of 24, whole batches of the lane and scalar merges (see merge_pass).
void merge_level(const double* sorted, double* spare, int run, double* B, int m) {
    constexpr long kBatch = 24;
    const long group = 3L * run;
    const long grain = std::max(1L, grains::of(grains::kMerge) / (kBatch * group));
    parallel::for_ranges((m + kBatch - 1) / kBatch, grain, [&](long b, long e) {
        const long first = b * kBatch, last = std::min<long>(m, e * kBatch);
        merge_pass(sorted + first * group, spare + first * group, static_cast<int>((last - first) * group), run);
        run_medians(spare + first * group, static_cast<int>(group), B + first, static_cast<int>(last - first));
    });
}

// ---- medians of blocks not merged into one run -----------------------------------------------
//
// Without NaNs every pass is a sort: the values come out in ascending order, and of the values
// that compare equal only the two zeros differ in their bits. Those the merges leave in the
// order min3 gives them, the later run's first: within a block of sorted runs (of one or more
// passes), the zeros of the last run, in that run's order, then those of the run before it,
// and so on. So the middle of a block whose runs were never merged is known without merging
// them: its value is the one of that rank among the runs' values, found by narrowing every
// run's range around a pivot; when that value is a zero, the rank among the zeros, counted
// from the last run back, says which zero it is. This replaces the last merge passes, which
// would cost a pass over all n values each.

// First position in run[lo, hi) whose value is not below x (the runs hold no NaN); halving
// without branches on the data.
inline long first_not_below(const double* run, long lo, long hi, double x) {
    if (lo >= hi) return lo;
    const double* at = run + lo;
    for (long len = hi - lo; len > 1;) {
        const long half = len / 2;
        at = at[half - 1] < x ? at + half : at;
        len -= half;
    }
    return (at - run) + (*at < x);
}

// First position in run[lo, hi) whose value is above x.
inline long first_above(const double* run, long lo, long hi, double x) {
    if (lo >= hi) return lo;
    const double* at = run + lo;
    for (long len = hi - lo; len > 1;) {
        const long half = len / 2;
        at = at[half - 1] <= x ? at + half : at;
        len -= half;
    }
    return (at - run) + (*at <= x);
}

constexpr int kMaxRuns = 243;

// below[k] = first_not_below(run k, lo[k], hi[k], x) for the r runs of G values from block,
// the searches halving side by side, so that their loads (mostly cache misses in runs this
// long) overlap instead of waiting for one another.
void positions_not_below(const double* block, long G, int r, const long* lo, const long* hi, double x, long* below) {
    const double* at[kMaxRuns];
    long len[kMaxRuns];
    long longest = 0;
    for (int k = 0; k < r; ++k) {
        at[k] = block + k * G + lo[k];
        len[k] = hi[k] - lo[k];
        longest = std::max(longest, len[k]);
    }
    for (; longest > 1; longest -= longest / 2)
        for (int k = 0; k < r; ++k)
            if (len[k] > 1) {
                const long half = len[k] / 2;
                at[k] = at[k][half - 1] < x ? at[k] + half : at[k];
                len[k] -= half;
            }
    for (int k = 0; k < r; ++k) below[k] = len[k] == 0 ? lo[k] : (at[k] - (block + k * G)) + (*at[k] < x);
}

// The value of rank p (from 0) of the r sorted runs of G values from `block`, as the merges
// of the runs would place it. Every round takes as pivot the weighted median of the ranges'
// middles, so that at least a quarter of the values still in range leave it.
double value_of_rank(const double* block, long G, int r, long p) {
    long lo[kMaxRuns], hi[kMaxRuns], below[kMaxRuns], upto[kMaxRuns];
    struct Middle {
        double value;
        long weight;
    } middles[kMaxRuns];
    for (int k = 0; k < r; ++k) {
        lo[k] = 0;
        hi[k] = G;
    }
    long rest = p;  // rank among the values still in range
    for (;;) {
        int count = 0;
        long total = 0;
        for (int k = 0; k < r; ++k)
            if (hi[k] > lo[k]) {
                middles[count++] = Middle{block[k * G + lo[k] + (hi[k] - lo[k]) / 2], hi[k] - lo[k]};
                total += hi[k] - lo[k];
            }
        std::sort(middles, middles + count, [](const Middle& u, const Middle& v) { return u.value < v.value; });
        int pivot = 0;
        for (long weight = middles[0].weight; 2 * weight < total; weight += middles[++pivot].weight) {
        }
        const double x = middles[pivot].value;
        positions_not_below(block, G, r, lo, hi, x, below);
        long less = 0, not_more = 0;
        for (int k = 0; k < r; ++k) {
            const double* run = block + k * G;
            // Values equal to x are rare: one look past them usually settles it.
            upto[k] = below[k] == hi[k] || run[below[k]] > x ? below[k] : first_above(run, below[k], hi[k], x);
            less += below[k] - lo[k];
            not_more += upto[k] - lo[k];
        }
        if (rest < less) {
            for (int k = 0; k < r; ++k) hi[k] = below[k];
        } else if (rest < not_more) {
            if (x != 0.0) return x;  // every value equal to x has its bits
            break;
        } else {
            rest -= not_more;
            for (int k = 0; k < r; ++k) lo[k] = upto[k];
        }
    }
    // A zero: its rank among the block's zeros, which the merges order from the last run back.
    long q = p;
    for (int k = 0; k < r; ++k) {
        const double* run = block + k * G;
        below[k] = first_not_below(run, 0, G, 0.0);
        upto[k] = first_above(run, below[k], G, 0.0);
        q -= below[k];
    }
    for (int k = r - 1; k > 0; --k) {
        if (q < upto[k] - below[k]) return block[k * G + below[k] + q];
        q -= upto[k] - below[k];
    }
    return block[below[0] + q];
}

// B[i] = the middle of block i (g values: r = g / G sorted runs of G) for i < m, the blocks
// split over the threads.
void selected_medians(const double* X, long G, long g, double* B, int m) {
    const int r = static_cast<int>(g / G);
    parallel::for_ranges(m, std::max(1L, grains::of(grains::kSelect) / g), [&](long b, long e) {
        for (long i = b; i < e; ++i) B[i] = value_of_rank(X + i * g, G, r, (g - 1) / 2);
    });
}

bool has_nan(const double* x, int n) {
    std::atomic<bool> found{false};
    parallel::for_ranges(n, grains::of(grains::kScan), [&](long b, long e) {
        bool any = false;
        for (long i = b; i < e; ++i) any |= x[i] != x[i];
        if (any) found.store(true, std::memory_order_relaxed);
    });
    return found.load(std::memory_order_relaxed);
}

// How many of the passes J .. L+1 to merge before the rest select: the count of least
// estimated cost. A pass costs one unit; selecting the medians of a level of blocks of 3^e
// values, each r sorted runs of G = 3^s, costs about 2.4 log2(3^e) rounds of r searches of
// 2 log2(G) steps per block, one such step being worth about 0.35 / n units (measured).
int passes_to_merge(int J, int L) {
    const int levels = J - L;
    int best = levels;
    double best_cost = levels;
    for (int s = 1; s < levels; ++s) {
        if (pow3(levels - s) > kMaxRuns) continue;
        const double G = pow3(s), log_G = std::log2(G);
        double cost = s;
        for (int e = s + 1; e <= levels; ++e) cost += 0.35 * 2.4 * (e * std::log2(3.0)) * 2.0 * log_G / G;
        if (cost < best_cost) {
            best_cost = cost;
            best = s;
        }
    }
    return best;
}

}  // namespace

bool fwtmed(const double* x, double* work, int L, int D, double* WC, int n, int J) {
    levels::LevelBuffers buffers;
    if (!buffers.allocate_levels(n, J, L) || !buffers.allocate_runs(n, J, L)) return false;
    const double* current = x;  // level j, 3^j values
    const double* sorted = x;   // runs of 3^(J-j) samples before pass j
    // The passes write into the two arrays by turns, the first into runs: x is not written
    // before the details of level J have been taken from it.
    double* target = buffers.runs;
    double* next_target = work;
    const int merged = has_nan(x, n) ? J - L : passes_to_merge(J, L);
    for (int j = J; j > L; --j) {
        const int m = pow3(j - 1);
        const int N = 3 * m;
        const int run = pow3(J - j);
        double* coarser = buffers.level(j - 1, J);
        if (J - j < merged) {
            merge_level(sorted, target, run, coarser, m);
            sorted = target;
            std::swap(target, next_target);
        } else {
            selected_medians(sorted, pow3(merged), 3L * run, coarser, m);
        }
        refine_median(coarser, m, D, lanes::Output{WC + N, current, level_scale(J - j), lanes::Combine::difference});
        current = coarser;
    }
    levels::store_coarse(current, L, J, WC);
    return true;
}

bool iwtmed(const double* WC, int L, int D, double* y, int n, int J) {
    return levels::inverse(WC, L, D, y, n, J, refine_median);
}

}  // namespace pyramids
