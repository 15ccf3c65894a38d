// The pyramids and refinements split over threads: every output has the one-thread bits (NaN
// payloads and signed zeros included) for any number of threads, on every vector path, at
// sizes either side of where each kernel starts to split and at odd shapes; and the ranges a
// refinement is cut into start where its lane loop starts a vector. Most cases divide the
// grains, so that inputs small enough for the ThreadSanitizer run split as large ones do.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kernels/parallel/pool.h"
#include "kernels/pyramids/average.h"
#include "kernels/pyramids/grains.h"
#include "kernels/pyramids/median.h"
#include "kernels/pyramids/refine_lanes.h"
#include "tests/support/paths.h"
#include "tests/unit/pyramids_median_testing.h"

namespace {

using median_testing::Mix;
using median_testing::random_signal;
using Vec = std::vector<double>;

const int kThreadCounts[] = {1, 2, 3, 7, 0};
constexpr long kSmall = 256;  // the divisor of the grains for small inputs

// Divides the grains for the life of the object.
class GrainDivisor {
public:
    explicit GrainDivisor(long d) { pyramids::grains::set_divisor(d); }
    ~GrainDivisor() { pyramids::grains::set_divisor(1); }
};

// Every bit the same, NaN payloads included.
::testing::AssertionResult Identical(const Vec& got, const Vec& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes " << got.size() << ", " << want.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (std::memcmp(&got[i], &want[i], sizeof(double)) != 0)
            return ::testing::AssertionFailure() << "at " << i << ": " << got[i] << " vs " << want[i] << " (bits "
                                                 << std::hex << median_testing::bits(got[i]) << " vs "
                                                 << median_testing::bits(want[i]) << ")";
    return ::testing::AssertionSuccess();
}

// make() on one thread, then with every count of threads, on every path.
void expect_same_bits_for_every_thread_count(const std::function<Vec()>& make, const std::string& what) {
    SCOPED_TRACE(what);
    testing_support::for_each_path([&] {
        parallel::set_threads(1);
        const Vec want = make();
        for (int t : kThreadCounts) {
            parallel::set_threads(t);
            EXPECT_TRUE(Identical(make(), want)) << t << " threads";
        }
    });
    parallel::set_threads(0);
}

TEST(PyramidsThreads, RangesOfBlocksStartOnTheLaneGrid) {
    for (int D : {0, 2})
        for (long n = 1; n <= 80; ++n) {
            const pyramids::lanes::BlockUnits units(n, D);
            const long first = D == 2 ? 1 : 0;
            ASSERT_GE(units.count(), 1);
            EXPECT_EQ(units.start(0), 0);
            EXPECT_EQ(units.start(units.count()), n) << "n " << n << ", D " << D;
            for (long u = 1; u < units.count(); ++u) {
                EXPECT_GT(units.start(u), units.start(u - 1));
                EXPECT_EQ((units.start(u) - first) % pyramids::lanes::kLaneGroup, 0) << "n " << n << ", unit " << u;
            }
        }
}

TEST(PyramidsThreads, RefinementsHaveTheOneThreadBits) {
    struct Routine {
        const char* name;
        void (*refine)(const double*, double*, int, int);
        long grain;
    };
    const Routine routines[] = {
        {"AveRefineSeq", pyramids::AveRefineSeq, pyramids::grains::kAverageRule},
        {"NonlinearSubdivide", pyramids::NonlinearSubdivide, pyramids::grains::kMedianRule},
        {"LinearSubdivide", pyramids::LinearSubdivide, pyramids::grains::kPointValueRule},
    };
    std::mt19937_64 rng(15);
    for (const long divisor : {1L, kSmall})
        for (const Routine& r : routines) {
            // The measured grains of the cheaper rules need inputs too long for the sanitizer
            // run: the gateway tests split them.
            if (divisor == 1 && r.grain > pyramids::grains::kMedianRule) continue;
            const GrainDivisor scaled(divisor);
            const long g = pyramids::grains::of(r.grain);
            // Either side of the first split; with small grains also a split into ranges that
            // end mid-vector, and many ranges.
            std::vector<long> sizes = {2 * g - 9, 2 * g + 29};
            if (divisor > 1) sizes.insert(sizes.end(), {2 * g + 8, 7 * g + 3});
            for (long n : sizes)
                for (int D : {0, 2}) {
                    const Vec v = random_signal(rng, static_cast<int>(n), Mix::awkward);
                    expect_same_bits_for_every_thread_count(
                        [&] {
                            Vec f(3 * v.size(), -1.0);
                            r.refine(v.data(), f.data(), static_cast<int>(n), D);
                            return f;
                        },
                        std::string(r.name) + ", n " + std::to_string(n) + ", D " + std::to_string(D));
                }
        }
}

int exponent_of(long n) {
    int J = 0;
    while (pyramids::pow3(J) < n) ++J;
    return J;
}

// The coefficients of both pyramids, then the signal rebuilt from them (one vector).
Vec average_pair(const Vec& x, int L, int D) {
    const int n = static_cast<int>(x.size()), J = exponent_of(n);
    Vec WC(2 * x.size(), 0.0), y(x.size());
    EXPECT_TRUE(pyramids::fwtave(x.data(), L, D, WC.data(), n, J));
    EXPECT_TRUE(pyramids::iwtave(WC.data(), L, D, y.data(), n, J));
    WC.insert(WC.end(), y.begin(), y.end());
    return WC;
}

// The forward transform both ways (signal read only with a work array; a copy sorted in
// place), which must agree, and the inverse.
Vec median_pair(const Vec& x, int L, int D) {
    const int n = static_cast<int>(x.size()), J = exponent_of(n);
    Vec WC(2 * x.size(), 0.0), in_place(2 * x.size(), 0.0), work(x.size()), copy = x, y(x.size());
    EXPECT_TRUE(pyramids::fwtmed(x.data(), work.data(), L, D, WC.data(), n, J));
    EXPECT_TRUE(Identical(x, copy)) << "the signal was written";
    EXPECT_TRUE(pyramids::fwtmed(copy.data(), L, D, in_place.data(), n, J));
    EXPECT_TRUE(Identical(in_place, WC)) << "sorting a copy in place";
    EXPECT_TRUE(pyramids::iwtmed(WC.data(), L, D, y.data(), n, J));
    WC.insert(WC.end(), y.begin(), y.end());
    return WC;
}

TEST(PyramidsThreads, PyramidsHaveTheOneThreadBits) {
    const GrainDivisor scaled(kSmall);
    // The smallest signal whose top level the forward average pyramid splits, and the one below.
    int J = 2;
    while (pyramids::pow3(J - 1) < 2 * pyramids::grains::of(pyramids::grains::kAverageLevel)) ++J;
    struct Case {
        int J, L, D;
        Mix mix;
    };
    // Below and above the split; with NaN every level merges, without it the coarse medians
    // are selected (more of them from J + 2 on).
    const Case cases[] = {
        {J - 1, 1, 2, Mix::awkward}, {J, 1, 2, Mix::awkward}, {J, 1, 0, Mix::zeros},
        {J + 2, 1, 2, Mix::zeros},   {J + 2, 3, 2, Mix::ties}, {J, J - 1, 2, Mix::smooth},
    };
    std::mt19937_64 rng(16);
    for (const Case& c : cases) {
        const Vec x = random_signal(rng, pyramids::pow3(c.J), c.mix);
        const std::string what = "J " + std::to_string(c.J) + ", L " + std::to_string(c.L) + ", D " +
                                 std::to_string(c.D) + ", mix " + std::to_string(static_cast<int>(c.mix));
        expect_same_bits_for_every_thread_count([&] { return average_pair(x, c.L, c.D); }, "average, " + what);
        expect_same_bits_for_every_thread_count([&] { return median_pair(x, c.L, c.D); }, "median, " + what);
    }
}

}  // namespace
