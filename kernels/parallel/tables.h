// How the table transforms (a signal of n rows filtered level by level into an n x (D + 1)
// table: the stationary transform and the wavelet packets) share their levels over the pool.
// Every level is split where its outputs are independent (ranges of chunks of a level done
// whole, ranges of tiles of the tiled levels, a tile's rows depending on no other tile); a
// level is finished before the next starts.
//
// kSplitCells: a call splits when its table has at least this many values. One thread keeps a
// smaller table in its caches from level to level, and the threads would only trade it between
// them: measured with bench_stationary_packets and calls interleaved by thread count (8 taps),
// 2^16 rows to depth 16 (2^20 values) are slower on 2 threads than on 1, 2^17 rows to depth 17
// 1.1 to 1.5 times faster, 2^20 rows to depth 1 1.1 to 1.4 times.
#pragma once

#include "kernels/parallel/pool.h"

namespace parallel {
namespace tables {

constexpr long long kSplitCells = 1LL << 21;
// Outputs (rows times levels) a range is given at least: about 50 us on one thread.
constexpr long kWork = 1L << 14;
// Tiles get smaller, down to kMinTile rows, where that gives every thread two of its own.
constexpr int kMinTile = 1 << 12;

// The threads a call of n rows to depth D uses: 1 below kSplitCells, without asking the pool
// (which reads the settings).
inline int threads_for(int n, int D) {
    return static_cast<long long>(n) * (D + 1) < kSplitCells ? 1 : threads();
}

// Rows of a tile: `largest` (or n if shorter), halved while that leaves a thread fewer than two.
inline int tile_rows(int n, int largest, int threads) {
    int tile = n < largest ? n : largest;
    if (threads > 1)
        while (tile > kMinTile && n / tile < 2 * threads) tile /= 2;
    return tile;
}

// f(begin, end) over ranges of units 0 .. count - 1 of outputs_a_unit * levels outputs each: on
// the pool when the call splits, else in one range here.
template <class F>
void split(int threads, long count, long outputs_a_unit, long levels, F&& f) {
    if (threads <= 1) return f(0L, count);
    const long work = outputs_a_unit * (levels > 0 ? levels : 1);
    for_ranges(count, (kWork + work - 1) / work, f);
}

}  // namespace tables
}  // namespace parallel
