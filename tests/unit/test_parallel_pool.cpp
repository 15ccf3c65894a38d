/*
 * Tests how the thread pool picks its thread count and splits a range of work into pieces. The
 * count is worked out from two setting strings and a processor count. The splitting is checked by
 * having each body mark the units it was given and reading the marks once the call has returned.
 * Tests that set a thread count end by setting 0, so that it does not carry over to later tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kernels/parallel/pool.h"

namespace {

struct Setting {
    const char* cascade;
    const char* omp;
    int cpus;
    int want;
};

TEST(ParallelPool, CountFollowsTheSettings) {
    // The first string wins when it is a whole positive number, spaces around it allowed;
    // otherwise the second is tried, then the processor count. "3,2" is refused as the first
    // string, while "3,2,1" as the second gives 3. 99999 is cut to 256, and a processor count of 0
    // still gives 1.
    const Setting cases[] = {
        {nullptr, nullptr, 8, 8},    {"4", nullptr, 8, 4},     {"4", "2", 8, 4},        {nullptr, "2", 8, 2},
        {nullptr, "3,2,1", 8, 3},    {"3,2", nullptr, 8, 8},   {"0", "2", 8, 2},        {"-2", nullptr, 8, 8},
        {"two", "x", 8, 8},          {"", "", 8, 8},           {"1e3", nullptr, 8, 8},  {" 5 ", nullptr, 8, 5},
        {"5x", "6", 8, 6},           {"99999", nullptr, 8, 256}, {"99999999999999999999", nullptr, 8, 8},
        {nullptr, nullptr, 0, 1},    {"1", nullptr, 64, 1},
    };
    for (const Setting& c : cases)
        EXPECT_EQ(parallel::count_from_settings(c.cascade, c.omp, c.cpus), c.want)
            << (c.cascade ? c.cascade : "(unset)") << " / " << (c.omp ? c.omp : "(unset)");
    EXPECT_GE(parallel::available_cpus(), 1);
}

// Every unit of [0, count) is visited exactly once, whatever the count, grain and threads.
TEST(ParallelPool, RangesCoverEveryUnitOnce) {
    for (int t : {1, 2, 3, 7, 0}) {
        parallel::set_threads(t);
        for (long count : {0L, 1L, 2L, 5L, 63L, 64L, 1000L, 4097L}) {
            for (long grain : {0L, 1L, 3L, 64L, 5000L}) {
                // Atomic, since a unit handed out twice could be marked by two threads at once.
                std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
                parallel::for_ranges(count, grain, [&](long b, long e) {
                    EXPECT_LE(0, b);
                    EXPECT_LT(b, e);
                    EXPECT_LE(e, count);
                    for (long i = b; i < e; ++i) seen[static_cast<size_t>(i)].fetch_add(1);
                });
                for (long i = 0; i < count; ++i)
                    ASSERT_EQ(seen[static_cast<size_t>(i)].load(), 1) << "threads " << t << " count " << count << " grain " << grain;
            }
        }
    }
    parallel::set_threads(0);
}

TEST(ParallelPool, UsesSeveralThreadsAndNestsInline) {
    parallel::set_threads(4);
    std::atomic<int> outer{0}, inner_pieces{0};
    parallel::for_ranges(64, 1, [&](long b, long e) {
        outer += static_cast<int>(e - b);
        parallel::for_ranges(100, 1, [&](long ib, long ie) {  // from inside a body: one range
            EXPECT_EQ(ib, 0);
            EXPECT_EQ(ie, 100);
            ++inner_pieces;
        });
    });
    EXPECT_EQ(outer.load(), 64);
    // Each outer body adds one inner piece, so two or more of them mean at least two outer ranges.
    EXPECT_GE(inner_pieces.load(), 2);  // the 64 units were split
    parallel::set_threads(0);
}

// Several callers at once (as host threads calling plug-ins do): each call's work is done
// once and completely, whether it got the pool or ran on its own thread.
TEST(ParallelPool, ConcurrentCallers) {
    parallel::set_threads(3);
    std::vector<std::thread> callers;
    std::atomic<int> failures{0};
    for (int c = 0; c < 8; ++c) {
        callers.emplace_back([&, c] {
            for (int round = 0; round < 50; ++round) {
                const long count = 500 + 37 * c + round;
                // Plain ints are enough here: the ranges of one call must not overlap, and the
                // marks are read only after it returns.
                std::vector<int> seen(static_cast<size_t>(count), 0);
                parallel::for_ranges(count, 16, [&](long b, long e) {
                    for (long i = b; i < e; ++i) ++seen[static_cast<size_t>(i)];
                });
                for (int v : seen)
                    if (v != 1) ++failures;
            }
        });
    }
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(failures.load(), 0);
    parallel::set_threads(0);
}

}  // namespace
