// The median-interpolating pyramid pair: worked transforms, medians of the samples rather
// than of the medians, zero details for quadratic signals, the coefficient layout, perfect
// reconstruction at every level, and bitwise agreement with the literal level loops.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kernels/pyramids/average.h"
#include "kernels/pyramids/median.h"
#include "tests/literal/pyramids_median.h"
#include "tests/support/paths.h"
#include "tests/unit/guarded_buffer.h"
#include "tests/unit/pyramids_median_testing.h"

namespace {

using median_testing::Mix;
using median_testing::SameDoubles;
using Vec = std::vector<double>;

int exponent_of(size_t n) {
    int J = 0;
    while (pyramids::pow3(J) < static_cast<int>(n)) ++J;
    return J;
}

// WC of the forward transform of x (left unchanged: the kernel sorts a copy).
Vec forward(const Vec& x, int L, int D) {
    Vec copy = x;
    guarded::Buffer WC(2 * static_cast<long long>(x.size()));
    EXPECT_TRUE(pyramids::fwtmed(copy.data(), L, D, WC.data(), static_cast<int>(x.size()), exponent_of(x.size())));
    EXPECT_TRUE(WC.intact());
    return WC.values();
}

Vec inverse(const Vec& WC, int L, int D) {
    const int n = static_cast<int>(WC.size() / 2);
    guarded::Buffer y(n);
    EXPECT_TRUE(pyramids::iwtmed(WC.data(), L, D, y.data(), n, exponent_of(n)));
    EXPECT_TRUE(y.intact());
    return y.values();
}

const double s = std::pow(3.0, 0.5);

TEST(PyramidsMedianPyramid, WorkedTransformWithRepeatedMedians) {
    const Vec x = {1, 2, 9, 4, 5, 6, 7, 8, 0};
    const Vec want = {2 * s, 5 * s, 7 * s, 0, 0, 0, 0, 0, 0, -1, 0, 7, -1, 0, 1, 0, 1, -7};
    const Vec WC = forward(x, 1, 0);
    EXPECT_TRUE(SameDoubles(WC, want));
    const Vec y = inverse(WC, 1, 0);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(y[i], x[i], 1e-14) << i;
}

TEST(PyramidsMedianPyramid, LineHasNoDetailsWithDegreeTwo) {
    const Vec x = {2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Vec WC = forward(x, 1, 2);
    EXPECT_NEAR(WC[0], 3 * s, 1e-14);
    EXPECT_NEAR(WC[1], 6 * s, 1e-14);
    EXPECT_NEAR(WC[2], 9 * s, 1e-14);
    for (int i = 3; i < 18; ++i) EXPECT_NEAR(WC[i], 0.0, 1e-14) << i;
    const Vec y = inverse(WC, 1, 2);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(y[i], x[i], 1e-13) << i;
}

TEST(PyramidsMedianPyramid, CoarseMediansAreOfTheSamplesNotOfTheMedians) {
    Vec x = {1, 2, 3, 4, 5, 6, 0, 0, 9};  // triple medians 2, 5, 0 have median 2; the samples 3
    for (int i = 10; i <= 27; ++i) x.push_back(i);
    const Vec WC = forward(x, 1, 2);
    const double s1 = std::pow(3.0, 1.0);  // two levels below the signal
    EXPECT_EQ(WC[0], s1 * 3);
    EXPECT_EQ(WC[1], s1 * 14);
    EXPECT_EQ(WC[2], s1 * 23);
}

// A quadratic of the sample index that is monotone over the whole signal has its block
// medians at the block centres, so degree 2 predicts every level exactly.
TEST(PyramidsMedianPyramid, MonotoneQuadraticHasNoDetailsWithDegreeTwo) {
    for (int J = 2; J <= 7; ++J) {
        const int n = pyramids::pow3(J);
        Vec x(n);
        for (int i = 0; i < n; ++i) x[i] = (0.25 * i + 3.0) * i / n - 40.0;
        for (int L = 1; L < J; ++L) {
            const Vec WC = forward(x, L, 2);
            double largest = 0;
            for (int i = pyramids::pow3(L); i < 2 * n; ++i) largest = std::max(largest, std::fabs(WC[i]));
            EXPECT_LT(largest, 1e-10) << "J = " << J << ", L = " << L;
        }
    }
}

TEST(PyramidsMedianPyramid, OnlyTheCoarsePartAndTheDetailSlotsAreWritten) {
    std::mt19937_64 rng(1);
    const int J = 4, n = 81;
    const Vec x = median_testing::random_signal(rng, n, Mix::smooth);
    for (int L = 1; L <= J; ++L) {
        const Vec WC = forward(x, L, 2);
        auto written = [&](int i) {
            if (i < pyramids::pow3(L)) return true;
            for (int j = L + 1; j <= J; ++j)
                if (i >= pyramids::pow3(j) && i < 2 * pyramids::pow3(j)) return true;
            return false;
        };
        for (int i = 0; i < 2 * n; ++i)
            if (!written(i)) {
                EXPECT_EQ(WC[i], 0.0) << "L = " << L << ", position " << i;
            }
    }
}

TEST(PyramidsMedianPyramid, LevelJKeepsTheSignal) {
    std::mt19937_64 rng(2);
    for (int J = 1; J <= 4; ++J) {
        const int n = pyramids::pow3(J);
        const Vec x = median_testing::random_signal(rng, n, Mix::awkward);
        for (int D : {0, 2}) {
            const Vec WC = forward(x, J, D);
            Vec want = x;
            want.resize(2 * n, 0.0);
            EXPECT_TRUE(SameDoubles(WC, want)) << "J = " << J;
            EXPECT_TRUE(SameDoubles(inverse(WC, J, D), x)) << "J = " << J;
        }
    }
}

// Signals with a flat start: the first two medians of a level agree and the third does not,
// the case the left-edge rule settles on its own, at both ends of every level.
Vec flat_ends(int n) {
    Vec x(n);
    for (int i = 0; i < n; ++i) x[i] = i < 2 * n / 3 ? 1.0 : 2.0 + i;
    for (int i = 0; i < n / 9; ++i) x[n - 1 - i] = x[n - 1 - n / 9];
    return x;
}

TEST(PyramidsMedianPyramid, PerfectReconstructionAtEveryLevel) {
    std::mt19937_64 rng(3);
    for (int J = 1; J <= 7; ++J) {
        const int n = pyramids::pow3(J);
        std::vector<std::pair<std::string, Vec>> signals = {{"flat ends", flat_ends(n)}};
        for (Mix mix : {Mix::smooth, Mix::ties}) signals.push_back({"random", median_testing::random_signal(rng, n, mix)});
        signals.push_back({"constant", Vec(n, -2.5)});
        for (const auto& [name, x] : signals)
            for (int L = 1; L <= J; ++L)
                for (int D : {0, 2}) {
                    const Vec y = inverse(forward(x, L, D), L, D);
                    for (int i = 0; i < n; ++i)
                        ASSERT_NEAR(y[i], x[i], 1e-10) << name << ", J = " << J << ", L = " << L << ", D = " << D << " at " << i;
                }
    }
}

TEST(PyramidsMedianPyramid, KernelsMatchTheLiteralLevelLoops) {
    std::mt19937_64 rng(4);
    for (Mix mix : {Mix::smooth, Mix::ties, Mix::awkward})
        for (int J = 1; J <= 7; ++J) {
            const int n = pyramids::pow3(J);
            const Vec x = median_testing::random_signal(rng, n, mix);
            for (int L = 1; L <= J; ++L)
                for (int D : {0, 2}) {
                    Vec copy = x, want(2 * n, 0.0);
                    literal::median::fwtmed(copy.data(), L, D, want.data(), n, J);
                    const Vec WC = forward(x, L, D);
                    ASSERT_TRUE(SameDoubles(WC, want)) << "forward, J = " << J << ", L = " << L << ", D = " << D;
                    Vec y(n);
                    literal::median::iwtmed(WC.data(), L, D, y.data(), n, J);
                    ASSERT_TRUE(SameDoubles(inverse(WC, L, D), y)) << "inverse, J = " << J << ", L = " << L << ", D = " << D;
                }
        }
}

// Both kernels on every vector path against the literal level loops, from aligned and
// unaligned starts. Long signals take the medians of their coarsest levels without merging
// them (when they hold no NaN); the mix of zeros makes many of those medians zeros of
// either sign, and the constant and mostly zero signals make them ties everywhere.
TEST(PyramidsMedianPyramid, EveryPathMatchesTheLiteralLevelLoopsBitForBit) {
    std::mt19937_64 rng(5);
    struct Case {
        int J, L, D;
    };
    std::vector<Case> cases;
    for (int J = 1; J <= 6; ++J)
        for (int L = 1; L <= J; ++L)
            for (int D : {0, 2}) cases.push_back({J, L, D});
    for (int J = 7; J <= 9; ++J)
        for (int L : {1, 2, 4}) cases.push_back({J, L, 2});
    cases.push_back({8, 1, 0});
    testing_support::for_each_path([&] {
        for (const Case& c : cases) {
            const int n = pyramids::pow3(c.J);
            std::vector<std::pair<const char*, Vec>> signals;
            for (Mix mix : {Mix::smooth, Mix::ties, Mix::awkward, Mix::zeros})
                signals.push_back({"random", median_testing::random_signal(rng, n, mix)});
            signals.push_back({"constant", Vec(n, -0.0)});
            Vec sparse(n, 0.0);
            for (int i = 0; i < n; i += 7) sparse[i] = (i % 3 == 0) ? -0.0 : i % 5 - 2.0;
            signals.push_back({"mostly zeros", sparse});
            for (const auto& [name, x] : signals) {
                // The inverse reads a WC of the same mix too, not only one the forward made.
                Vec copy = x, want(2 * n, 0.0), WC_in = x, want_y(n);
                WC_in.insert(WC_in.end(), x.rbegin(), x.rend());
                literal::median::fwtmed(copy.data(), c.L, c.D, want.data(), n, c.J);
                literal::median::iwtmed(WC_in.data(), c.L, c.D, want_y.data(), n, c.J);
                for (int offset : {0, 1}) {
                    guarded::Buffer sorted(n + 1), WC(2LL * n + 1), y(n + 1);
                    std::copy(x.begin(), x.end(), sorted.data() + offset);
                    ASSERT_TRUE(pyramids::fwtmed(sorted.data() + offset, c.L, c.D, WC.data() + offset, n, c.J));
                    ASSERT_TRUE(median_testing::SameBits(WC.data() + offset, want.data(), 2 * n))
                        << "forward, " << name << ", J = " << c.J << ", L = " << c.L << ", D = " << c.D << ", offset " << offset;
                    ASSERT_TRUE(pyramids::iwtmed(WC_in.data(), c.L, c.D, y.data() + offset, n, c.J));
                    ASSERT_TRUE(median_testing::SameBits(y.data() + offset, want_y.data(), n))
                        << "inverse, " << name << ", J = " << c.J << ", L = " << c.L << ", D = " << c.D << ", offset " << offset;
                    ASSERT_TRUE(sorted.intact() && WC.intact() && y.intact());
                }
            }
        }
    });
}

// ---- running out of memory ---------------------------------------------------------------
// (Not under AddressSanitizer, whose shadow memory needs the address space capped here.)
#if !defined(__SANITIZE_ADDRESS__)

// Caps the address space just above what the process uses now, so that the next
// allocation of a few MiB fails.
void leave_no_room_for_work_arrays() {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t now = static_cast<rlim_t>(pages) * 4096;
    const rlimit cap = {now + (1 << 20), now + (1 << 20)};
    setrlimit(RLIMIT_AS, &cap);
}

TEST(PyramidsMedianPyramidDeathTest, NoMemoryForTheWorkArraysWritesNothing) {
    const int J = 13, n = pyramids::pow3(J);
    enum Kernel { forward_kernel, inverse_kernel, merge_pass };
    auto run = [&](Kernel kernel) {
        Vec in(2 * static_cast<size_t>(n), 0.0), out(2 * static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; ++i) in[i] = (i * 7919) % 101;
        const Vec before = in;
        leave_no_room_for_work_arrays();
        bool ok = false;
        if (kernel == forward_kernel) ok = pyramids::fwtmed(in.data(), 1, 2, out.data(), n, J);
        if (kernel == inverse_kernel) ok = pyramids::iwtmed(in.data(), 1, 2, out.data(), n, J);
        if (kernel == merge_pass) ok = pyramids::TriMergeSort(in.data(), 2, J);
        for (double v : out)
            if (v != 0.0) std::exit(2);
        if (in != before) std::exit(3);
        std::exit(ok ? 1 : 0);
    };
    EXPECT_EXIT(run(forward_kernel), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run(inverse_kernel), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run(merge_pass), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
