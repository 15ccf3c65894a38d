// Block medians by three-way merging: the worked passes, which run wins a tie (and a
// comparison with NaN), exhausted runs, and bitwise agreement with min3 taken one step at a
// time on random arrays full of ties, signed zeros and NaNs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kernels/pyramids/average.h"
#include "kernels/pyramids/median.h"
#include "kernels/pyramids/median_sort.h"
#include "tests/literal/pyramids_median.h"
#include "tests/support/paths.h"
#include "tests/unit/guarded_buffer.h"
#include "tests/unit/pyramids_median_testing.h"

namespace {

using median_testing::SameDoubles;
using Vec = std::vector<double>;

TEST(PyramidsMedianSort, WorkedPasses) {
    Vec x = {3, 1, 2};
    ASSERT_TRUE(pyramids::TriMergeSort(x.data(), 1, 1));
    EXPECT_EQ(x, (Vec{1, 2, 3}));

    Vec y = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    ASSERT_TRUE(pyramids::TriMergeSort(y.data(), 2, 2));
    EXPECT_EQ(y, (Vec{7, 8, 9, 4, 5, 6, 1, 2, 3}));
    EXPECT_EQ((Vec{y[1], y[4], y[7]}), (Vec{8, 5, 2})) << "block medians of level 1";
    ASSERT_TRUE(pyramids::TriMergeSort(y.data(), 1, 2));
    EXPECT_EQ(y, (Vec{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(PyramidsMedianSort, LevelZeroLeavesTheArrayAlone) {
    Vec x = {5, 3, 4, 1, 2, 0, 9, 8, 7};
    const Vec before = x;
    ASSERT_TRUE(pyramids::TriMergeSort(x.data(), 0, 2));
    EXPECT_EQ(x, before);
}

struct MergeCase {
    const char* name;
    Vec A, B, C, want;
};

TEST(PyramidsMedianSort, TiesAndNaNGoToTheLaterRun) {
    const MergeCase cases[] = {
        {"zeros", {0.0}, {-0.0}, {5}, {-0.0, 0.0, 5}},
        {"zeros in every run", {0.0}, {-0.0}, {0.0}, {0.0, -0.0, 0.0}},
        {"zeros at every head", {-0.0, 1}, {0.0, 2}, {-0.0, 3}, {-0.0, 0.0, -0.0, 1, 2, 3}},
        {"NaN head in A", {NAN, 1}, {2, 5}, {3, 6}, {2, 3, 5, 6, NAN, 1}},
        {"NaN head in B", {1, 2}, {NAN, 0}, {3, 4}, {3, 4, NAN, 0, 1, 2}},
        {"NaN head in C", {1, 2}, {0, 3}, {NAN, 4}, {NAN, 0, 1, 2, 3, 4}},
    };
    for (const MergeCase& c : cases) {
        const int m = static_cast<int>(c.A.size());
        guarded::Buffer out(3 * m);
        pyramids::Merge3(c.A.data(), c.B.data(), c.C.data(), out.data(), 0, m);
        EXPECT_TRUE(out.intact()) << c.name;
        EXPECT_TRUE(SameDoubles(out.values(), c.want)) << c.name;
    }
}

// min3 on runs whose cursors are already partly or fully advanced.
TEST(PyramidsMedianSort, Min3SkipsExhaustedRuns) {
    struct Step {
        int ia, ib, ic;
        double value;
        int next_ia, next_ib, next_ic;
    };
    const double A[] = {1, 6}, B[] = {2, 5}, C[] = {3, 4};
    const Step steps[] = {
        {0, 0, 0, 1, 1, 0, 0},  // all live
        {2, 0, 0, 2, 2, 1, 0},  // A exhausted
        {0, 2, 0, 1, 1, 2, 0},  // B exhausted
        {1, 1, 2, 5, 1, 2, 2},  // C exhausted
        {2, 2, 1, 4, 2, 2, 2},  // only C
        {2, 1, 2, 5, 2, 2, 2},  // only B
        {1, 2, 2, 6, 2, 2, 2},  // only A
    };
    for (const Step& s : steps) {
        int ia = s.ia, ib = s.ib, ic = s.ic;
        EXPECT_EQ(pyramids::min3(A, B, C, &ia, &ib, &ic, 2), s.value) << s.ia << s.ib << s.ic;
        EXPECT_EQ(ia, s.next_ia);
        EXPECT_EQ(ib, s.next_ib);
        EXPECT_EQ(ic, s.next_ic);
    }
}

TEST(PyramidsMedianSort, EmptyRunsMergeNothing) {
    guarded::Buffer out(0);
    pyramids::Merge3(nullptr, nullptr, nullptr, out.data(), 0, 0);
    EXPECT_TRUE(out.intact());
}

// Passes J .. 1 on random arrays: each pass is a permutation with sorted runs, and the fast
// merge takes exactly the decisions of min3 stepped one value at a time.
TEST(PyramidsMedianSort, PassesMatchTheLiteralMergeSort) {
    std::mt19937_64 rng(21);
    for (median_testing::Mix mix : {median_testing::Mix::smooth, median_testing::Mix::ties, median_testing::Mix::awkward})
        for (int J = 1; J <= 7; ++J)
            for (int trial = 0; trial < 3; ++trial) {
                const int n = pyramids::pow3(J);
                Vec fast = median_testing::random_signal(rng, n, mix);
                Vec slow = fast;
                for (int j = J; j >= 1; --j) {
                    Vec before = fast;
                    ASSERT_TRUE(pyramids::TriMergeSort(fast.data(), j, J));
                    literal::median::TriMergeSort(slow.data(), j, J);
                    ASSERT_TRUE(SameDoubles(fast, slow)) << "J = " << J << ", pass " << j;
                    if (mix == median_testing::Mix::awkward) continue;  // NaN breaks the order
                    const int run = pyramids::pow3(J - j + 1);
                    for (int base = 0; base < n; base += run)
                        EXPECT_TRUE(std::is_sorted(fast.begin() + base, fast.begin() + base + run));
                    std::sort(before.begin(), before.end());
                    Vec after = fast;
                    std::sort(after.begin(), after.end());
                    EXPECT_EQ(before, after) << "not a permutation";
                }
            }
}

TEST(PyramidsMedianSort, Merge3MatchesStepwiseMin3) {
    std::mt19937_64 rng(8);
    for (int m = 1; m <= 30; ++m)
        for (median_testing::Mix mix : {median_testing::Mix::ties, median_testing::Mix::awkward}) {
            Vec runs = median_testing::random_signal(rng, 3 * m, mix);
            if (mix == median_testing::Mix::ties)
                for (int r = 0; r < 3; ++r) std::sort(runs.begin() + r * m, runs.begin() + (r + 1) * m);
            Vec fast(3 * m + 2), slow(3 * m + 2);
            pyramids::Merge3(runs.data(), runs.data() + m, runs.data() + 2 * m, fast.data(), 2, m);
            literal::median::Merge3(runs.data(), runs.data() + m, runs.data() + 2 * m, slow.data(), 2, m);
            ASSERT_TRUE(SameDoubles(fast, slow)) << "m = " << m;
        }
}

// One merge pass over a whole array, as the pyramid runs it, on every vector path: runs of
// every length from 1 to 3^7 (the lanes handle the short ones), arrays of whole and partial
// batches of groups, from aligned and unaligned starts, against min3 stepped by the literal
// Merge3 group by group. The runs need not be sorted: every decision must agree anyway.
TEST(PyramidsMedianSort, EveryPathsMergePassMatchesStepwiseMin3) {
    std::mt19937_64 rng(22);
    testing_support::for_each_path([&] {
        for (median_testing::Mix mix : {median_testing::Mix::smooth, median_testing::Mix::ties, median_testing::Mix::awkward,
                                        median_testing::Mix::zeros})
            for (int m = 1; m <= 2187; m *= 3)
                for (int groups : {1, 2, 3, 7, 8, 9, 17, 27}) {
                    if (static_cast<long>(groups) * m > 30000) continue;
                    const int n = 3 * m * groups;
                    Vec source = median_testing::random_signal(rng, n, mix);
                    if (mix == median_testing::Mix::ties)  // sorted runs, as the pyramid has them
                        for (int r = 0; r < n; r += m) std::sort(source.begin() + r, source.begin() + r + m);
                    Vec want(n);
                    for (int g = 0; g < groups; ++g) {
                        const double* group = source.data() + 3 * m * g;
                        literal::median::Merge3(group, group + m, group + 2 * m, want.data(), 3 * m * g, m);
                    }
                    for (int offset : {0, 1}) {
                        guarded::Buffer in(n + 1), out(n + 1);
                        std::copy(source.begin(), source.end(), in.data() + offset);
                        pyramids::merge_pass(in.data() + offset, out.data() + offset, n, m);
                        ASSERT_TRUE(out.intact());
                        ASSERT_TRUE(median_testing::SameBits(out.data() + offset, want.data(), n))
                            << "m = " << m << ", " << groups << " groups, offset " << offset;
                    }
                }
    });
}

}  // namespace
