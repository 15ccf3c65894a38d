// The kernel's own logarithm and power, soft and hard thresholding, the noise level, and their
// plug-ins through the embedded host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "kernels/companions/elementary.h"
#include "kernels/companions/thresholds.h"
#include "tests/support/call.h"

namespace {

using namespace support;
using embedded::text;
using Vec = std::vector<double>;

// Measures the kernel's scalar functions log_of, exp_of and power_of against the C library and
// against fixed bit patterns, then checks threshold and noise_level on small hand-made arrays, and
// last sends the same work and bad input through the plug-ins. ulps_apart is the shared yardstick:
// it gives the distance from a to b in epsilons relative to b, the reference value, so b must be
// nonzero and finite. Random inputs come from fixed seeds, so a failing draw comes back on the
// next run. The tests pass no results to one another and can run in any order.
double ulps_apart(double a, double b) { return std::fabs(a - b) / std::numeric_limits<double>::epsilon() / std::fabs(b); }

// Three random sweeps, each with a bound that suits its range, are followed by arguments whose
// results must be exact.
TEST(CompanionElementary, LogAndExpAreWithinAFewUnitsOfTheLibrary) {
    std::mt19937_64 g(5);
    std::uniform_real_distribution<double> mantissa(0.5, 1.0);
    // With a mantissa in [0.5, 1) these exponents reach from the smallest subnormal up to just
    // under 2^1023, so x covers the subnormals and cannot overflow.
    std::uniform_int_distribution<int> exponent(-1074, 1023);
    for (int i = 0; i < 200000; ++i) {
        const double x = std::ldexp(mantissa(g), exponent(g));
        // A mantissa of exactly 0.5 at exponent -1074 rounds to zero, and x can also be exactly 1.
        // The first would compare two infinities and the second would divide by a zero logarithm;
        // both give NaN, which fails the assertion.
        if (x == 0 || std::fabs(std::log(x)) < 1e-300) continue;
        ASSERT_LE(ulps_apart(companions::log_of(x), std::log(x)), 2.0) << x;
    }
    std::uniform_real_distribution<double> near_one(0.5, 2.0);
    for (int i = 0; i < 100000; ++i) {
        const double x = near_one(g);
        if (x == 1) continue;
        // Near 1 the logarithm goes through zero, so the error is bounded absolutely. On [0.5, 2)
        // its magnitude stays below 0.7, so the maximum is 1 and the bound is 2.5e-16, little more
        // than one epsilon.
        ASSERT_LE(std::fabs(companions::log_of(x) - std::log(x)), 2.5e-16 * std::max(1.0, std::fabs(std::log(x)))) << x;
    }
    // exp(-745) is about the smallest subnormal and exp(709.7) is still finite, so the sweep
    // covers nearly the whole range of nonzero finite results.
    std::uniform_real_distribution<double> argument(-745.0, 709.7);
    for (int i = 0; i < 200000; ++i) {
        const double y = argument(g);
        const double want = std::exp(y);
        if (want < 1e-300) {  // subnormal results: an absolute unit of the smallest subnormal
            // The switch at 1e-300 comes well before the subnormals start near 2.2e-308. The
            // relative term covers the normal results in between, and the absolute term covers
            // those with too few bits left for a relative bound.
            ASSERT_LE(std::fabs(companions::exp_of(y) - want), 1.5 * std::numeric_limits<double>::denorm_min() + 4e-16 * want) << y;
            continue;
        }
        ASSERT_LE(ulps_apart(companions::exp_of(y), want), 2.0) << y;
    }
    const double inf = std::numeric_limits<double>::infinity();
    // EXPECT_EQ compares with ==, which works for infinities, but NaN is unequal to itself and has
    // to be tested with isnan.
    EXPECT_EQ(companions::log_of(1.0), 0.0);
    EXPECT_EQ(companions::log_of(0.0), -inf);
    EXPECT_EQ(companions::log_of(inf), inf);
    EXPECT_TRUE(std::isnan(companions::log_of(-1.0)));
    EXPECT_TRUE(std::isnan(companions::log_of(kNaN)));
    EXPECT_EQ(companions::exp_of(0.0), 1.0);
    // The largest double has a logarithm of about 709.78, so 710 must overflow to infinity; -746
    // lies below the point, about -745.13, where the result rounds to zero.
    EXPECT_EQ(companions::exp_of(710.0), inf);
    EXPECT_EQ(companions::exp_of(-746.0), 0.0);
    EXPECT_EQ(companions::exp_of(-inf), 0.0);
    EXPECT_TRUE(std::isnan(companions::exp_of(kNaN)));
    // Exponents 1 and 2 must give the exact value and the plain product, with no rounding error
    // from a logarithm on the way.
    EXPECT_EQ(companions::power_of(3.0, 1.0), 3.0);
    EXPECT_EQ(companions::power_of(0.1, 2.0), 0.1 * 0.1);
    EXPECT_EQ(companions::power_of(0.0, 0.5), 0.0);
    EXPECT_EQ(companions::power_of(inf, 0.5), inf);
    EXPECT_LE(ulps_apart(companions::power_of(2.0, 0.5), std::sqrt(2.0)), 2.0);
    EXPECT_LE(ulps_apart(companions::power_of(10.0, 3.0), 1000.0), 8.0);
}

// Written down from a 64-bit build: the 32-bit build (and any other) must give the same bits,
// which the C library's log, exp and pow do not promise.
TEST(CompanionElementary, TheSameBitsOnEveryBuild) {
    // Hexadecimal literals state each double exactly, so no decimal conversion can shift a bit.
    // The arguments include the smallest subnormal and a value just below 1.
    const std::pair<double, double> logs[] = {
        {0x1.3333333333333p-2, -0x1.34378fcbda721p+0},   {0x1.56e1fc2f8f359p-997, -0x1.5963447f87fb5p+9},
        {0x0.0000000000001p-1022, -0x1.74385446d71c3p+9}, {0x1.8p+0, 0x1.9f323ecbf984cp-2},
        {0x1.24a35bcdc760fp+667, 0x1.ce76827f9874cp+8},   {0x1.fffffff768fa1p-1, -0x1.12e0be024e4bcp-30}};
    // These are the kernel's own results, not correctly rounded ones: the entry for 1 ends in 76a,
    // one unit above the double nearest to e. Values taken from a library must not replace them.
    const std::pair<double, double> exps[] = {
        {-0x1.5e4p+9, 0x1.4ff475c68ca02p-1011},          {-0x1.7473333333333p+9, 0x0.0000000000001p-1022},
        {0x1.999999999999ap-4, 0x1.1aec7b35a00d4p+0},    {0x1p+0, 0x1.5bf0a8b14576ap+1},
        {0x1.2c4p+8, 0x1.1fda3eaeb3d0ep+433},            {0x1.62d999999999ap+9, 0x1.d75ae7a50ee14p+1023}};
    for (const auto& c : logs) EXPECT_EQ(companions::log_of(c.first), c.second) << c.first;
    for (const auto& c : exps) EXPECT_EQ(companions::exp_of(c.first), c.second) << c.first;
    EXPECT_EQ(companions::power_of(0.37, 0.7), 0x1.fe8daae9b1fb1p-2);
    EXPECT_EQ(companions::power_of(12.5, 3.3), 0x1.046cdc0699e87p+12);
}

TEST(CompanionThresholds, SoftAndHard) {
    const double inf = kInf;
    // With t = 1 the list has values above, below and exactly at the threshold, both zeros, both
    // infinities, NaN, and the first double above 1.
    const Vec c = {3, -0.5, -2, 1, -1, 0, -0.0, inf, -inf, kNaN, 1.0000000000000002};
    struct Case {
        double t;
        companions::Shrink kind;
        Vec want;
    };
    using companions::Shrink;
    // Each want list follows the order of c. At t = 1, soft turns 3 into 2 and -2 into -1, hard
    // keeps both, and magnitudes equal to t become 0 under either kind. At t = 0, soft gives the
    // input back. At t = inf even the infinities become 0, where a plain inf - inf would give NaN;
    // a NaN input stays NaN.
    const Case cases[] = {
        {1, Shrink::soft, {2, 0, -1, 0, 0, 0, 0, inf, -inf, kNaN, 2.220446049250313e-16}},
        {1, Shrink::hard, {3, 0, -2, 0, 0, 0, 0, inf, -inf, kNaN, 1.0000000000000002}},
        {0, Shrink::soft, {3, -0.5, -2, 1, -1, 0, 0, inf, -inf, kNaN, 1.0000000000000002}},
        {inf, Shrink::soft, {0, 0, 0, 0, 0, 0, 0, 0, 0, kNaN, 0}},
        {inf, Shrink::hard, {0, 0, 0, 0, 0, 0, 0, 0, 0, kNaN, 0}},
    };
    for (const Case& k : cases) {
        Vec y(c.size());
        companions::threshold(c.data(), static_cast<int>(c.size()), k.t, k.kind, y.data());
        for (size_t i = 0; i < c.size(); ++i) {
            if (std::isnan(k.want[i])) {
                EXPECT_TRUE(std::isnan(y[i]));
                continue;
            }
            EXPECT_EQ(y[i], k.want[i]) << "t " << k.t << " at " << i;
            // The comparison above takes -0.0 as equal to 0, so the sign of a zero needs its own
            // check.
            EXPECT_FALSE(y[i] == 0 && std::signbit(y[i])) << "a negative zero at " << i;  // zeros are +0
        }
    }
}

TEST(CompanionThresholds, NoiseLevelIsTheMedianMagnitudeOverTheConstant) {
    for (int count : {1, 2, 3, 4, 7, 8, 64, 1024}) {
        const Vec d = random_values(count, static_cast<unsigned>(count));
        // noise_level is handed work as scratch with room for all the values; the test never reads
        // it back.
        Vec sorted(d.size()), work(d.size());
        for (size_t i = 0; i < d.size(); ++i) sorted[i] = std::fabs(d[i]);
        std::sort(sorted.begin(), sorted.end());
        // An odd count takes the middle value, such as sorted[3] of 7. An even count averages two,
        // such as sorted[1] and sorted[2] of 4. The comparison below is exact, so this expression
        // must halve before adding, as written.
        const double median =
            count % 2 ? sorted[count / 2] : sorted[count / 2 - 1] / 2 + sorted[count / 2] / 2;
        EXPECT_EQ(companions::noise_level(d.data(), count, work.data()), median / 0.6745) << count;
    }
    // A NaN must reach the result; leaving it out would give the plausible level 1.5 / 0.6745.
    const Vec with_nan = {1, kNaN, 2};
    Vec work(4);
    EXPECT_TRUE(std::isnan(companions::noise_level(with_nan.data(), 3, work.data())));
    const Vec ties = {-2, 2, 2, -2};
    EXPECT_EQ(companions::noise_level(ties.data(), 4, work.data()), 2 / 0.6745);
    const double big = std::numeric_limits<double>::max();
    const Vec huge = {big, -big};
    EXPECT_EQ(companions::noise_level(huge.data(), 2, work.data()), big / 0.6745);  // no overflow in the mean
}

TEST(CompanionThresholds, PluginsKeepShapesAndReadColumns) {
    const Value c = matrix(2, 3, {3, -0.5, -2, 1, -1.5, 0});
    // The kind is given in capitals here and in lower case below, and both are accepted.
    const Value soft = output_of("ThresholdCoefficients", {c, scalar(1), text("SOFT")});
    EXPECT_EQ(soft.rows, 2);
    EXPECT_EQ(soft.cols, 3);
    EXPECT_EQ(soft.re, Vec({2, 0, -1, 0, -0.5, 0}));
    // Of a threshold array the first element counts: with t = 9 all six results would be 0.
    EXPECT_EQ(output_of("ThresholdCoefficients", {c, matrix(1, 2, {1, 9}), text("hard")}).re, Vec({3, 0, -2, 0, -1.5, 0}));
    EXPECT_EQ(output_of("ThresholdCoefficients", {zeros(0, 4), scalar(1), text("hard")}).cols, 4);

    // Rows of 8: the finest details are values 5..8 of each column.
    const Value y = matrix(8, 2, {9, 9, 9, 9, 1, -2, 3, -4, 0, 0, 0, 0, 1, 1, 1, 5});
    // The first column's details 1, -2, 3, -4 have median magnitude 2.5, and the second's 1, 1, 1,
    // 5 have 1. The 9s in the coarse half would raise the first estimate if they were read.
    const Value s = output_of("NoiseLevel", {y});
    EXPECT_EQ(s.rows, 1);
    EXPECT_EQ(s.re, Vec({(2.0 / 2 + 3.0 / 2) / 0.6745, 1 / 0.6745}));
    // A row is taken as one signal, so it gives the same estimate as the equal column.
    EXPECT_EQ(output_of("NoiseLevel", {row({9, 9, 9, 9, 1, -2, 3, -4})}).re, Vec({s.re[0]}));
    // Two samples are the shortest signal allowed; its finest half is the single value -3.
    EXPECT_EQ(output_of("NoiseLevel", {row({7, -3})}).re, Vec({3 / 0.6745}));
    EXPECT_EQ(output_of("NoiseLevel", {zeros(4, 0)}).cols, 0);  // no columns, no estimates
}

TEST(CompanionThresholds, MessagesInTheirOrder) {
    using embedded::ElementClass;
    const Value c = row({1, 2});
    // Some entries carry two faults to fix the order of the checks: sparse coefficients are
    // reported before a numeric kind, and a negative threshold before that same kind. A single
    // sample has dyadic length 1, so it passes that check and fails n >= 2 instead.
    const ErrorCase cases[] = {
        {"ThresholdCoefficients", {c, scalar(1)}, 1, "ThresholdCoefficients requires three input arguments."},
        {"ThresholdCoefficients", {c, scalar(1), text("soft")}, 0, "ThresholdCoefficients requires one output argument."},
        {"ThresholdCoefficients", {of_class(c, ElementClass::int16), scalar(1), text("soft")}, 1,
         "ThresholdCoefficients requires full double arrays"},
        {"ThresholdCoefficients", {sparse(c), scalar(1), scalar(1)}, 1, "ThresholdCoefficients requires full double arrays"},
        {"ThresholdCoefficients", {c, text("1"), text("soft")}, 1, "ThresholdCoefficients requires full double arrays"},
        {"ThresholdCoefficients", {c, zeros(0, 0), text("soft")}, 1, "ThresholdCoefficients requires a nonempty threshold"},
        {"ThresholdCoefficients", {c, scalar(kNaN), text("soft")}, 1, "ThresholdCoefficients requires a numeric threshold"},
        {"ThresholdCoefficients", {c, scalar(-1e-300), scalar(1)}, 1, "ThresholdCoefficients requires a threshold t >= 0"},
        {"ThresholdCoefficients", {c, scalar(-kInf), text("soft")}, 1, "ThresholdCoefficients requires a threshold t >= 0"},
        {"ThresholdCoefficients", {c, scalar(1), scalar(1)}, 1, "ThresholdCoefficients requires a string for the kind"},
        {"ThresholdCoefficients", {c, scalar(1), text("garrote")}, 1, "ThresholdCoefficients requires kind 'soft' or 'hard'"},
        {"NoiseLevel", {}, 1, "NoiseLevel requires one input argument."},
        {"NoiseLevel", {c, c}, 1, "NoiseLevel requires one input argument."},
        {"NoiseLevel", {c}, 2, "NoiseLevel requires one output argument."},
        {"NoiseLevel", {row({1, 2, 3})}, 1, "NoiseLevel requires dyadic length"},
        {"NoiseLevel", {zeros(0, 0)}, 1, "NoiseLevel requires dyadic length"},
        {"NoiseLevel", {scalar(1)}, 1, "NoiseLevel requires n >= 2"},
        {"NoiseLevel", {text("ab")}, 1, "NoiseLevel requires full double arrays"},
    };
    for (const ErrorCase& k : cases) EXPECT_EQ(error_of(k.plugin, k.inputs, k.nlhs), k.message) << k.message;
}

}  // namespace
