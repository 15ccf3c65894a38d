// Where the pyramid and refinement kernels start to share their work with other threads: the
// fewest units of each kind of step worth handing to a second thread. A step below twice its
// grain runs on the calling thread alone, with no call into the pool, and a step of k grains
// uses at most k threads, so that a thread woken for it always has enough to do.
//
// Measured with bench/bench_pyramids_*.cpp, each step split in two against one thread, with
// the pool holding all its threads (as any large call leaves it): the grain is about half the
// step at which two threads start to win, some 150 to 250 microseconds of one thread's work,
// which is what waking the pool's sleeping threads and waiting for them costs on the machine
// measured. Steps that mostly move memory need more work before a second thread pays off.
#pragma once

namespace pyramids {
namespace grains {

constexpr long kAverageRule = 1L << 16;     // blocks refined by the average rule
constexpr long kPointValueRule = 1L << 18;  // blocks refined by the point-value rule
constexpr long kMedianRule = 1L << 15;      // blocks refined by the median rule
constexpr long kAverageLevel = 1L << 16;    // blocks of a level of the forward average pyramid
constexpr long kMerge = 1L << 17;           // values merged in a pass of the block medians
constexpr long kSelect = 1L << 17;          // values of the blocks whose medians are selected
constexpr long kScan = 1L << 20;            // values searched for NaN

// The grain a step uses: g, divided by the divisor set below (at least 1).
long of(long g);
// For tests: divides every grain by d >= 1 from now on, so that small inputs are split the
// way large ones are; 1 returns to the measured grains.
void set_divisor(long d);

}  // namespace grains
}  // namespace pyramids
