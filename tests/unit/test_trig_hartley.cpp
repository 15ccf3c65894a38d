// The Hartley engine: bit for bit against the literal version, its table cache, worked
// values and its (deliberately inexact) agreement with the exact transform.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernels/trig/hartley.h"
#include "tests/literal/trig.h"
#include "tests/unit/trig_testing.h"

namespace {

using trig_testing::first_difference;
using trig_testing::max_abs_diff;
using trig_testing::uniform;

constexpr double kSentinel = -12345.5;

// Table area with room to spare, every entry a sentinel except the key.
std::vector<double> table_area(int m, double key) {
    std::vector<double> t(trig::hartley_table_size(m) + 4, kSentinel);
    t[0] = key;
    return t;
}

std::vector<double> transformed(std::vector<double> x, int m) {
    std::vector<double> t = table_area(m, 0.0);
    trig::hartley(x.data(), m, t.data());
    return x;
}

TEST(TrigHartley, MatchesLiteralBitForBitForEveryLengthUpTo32768) {
    // Past 2048 values the engine works depth first over blocks, owing divisions: the
    // longer lengths take every such path.
    for (int m = 0; m <= 15; ++m) {
        const int n = 1 << m;
        for (unsigned seed : {1u, 2u}) {
            std::vector<double> fast = uniform(n, seed * 1000 + m), slow = fast;
            std::vector<double> tf = table_area(m, 0.0), ts = tf;
            trig::hartley(fast.data(), m, tf.data());
            literal::hartley(slow.data(), m, ts.data());
            EXPECT_EQ(first_difference(fast.data(), slow.data(), n), -1) << "n = " << n;
            EXPECT_EQ(first_difference(tf.data(), ts.data(), static_cast<long>(tf.size())), -1)
                << "tables, n = " << n;
        }
    }
}

// With room lent, long transforms copy their twiddles first: the bits must not change,
// nor the room's contents matter.
TEST(TrigHartley, WithRoomMatchesLiteralBitForBit) {
    for (int m = 0; m <= 17; ++m) {
        const int n = 1 << m;
        std::vector<double> fast = uniform(n, 3000 + m), slow = fast;
        std::vector<double> tf = table_area(m, 0.0), ts = tf, room(n, std::nan(""));
        trig::hartley_with_room(fast.data(), m, tf.data(), room.data());
        literal::hartley(slow.data(), m, ts.data());
        EXPECT_EQ(first_difference(fast.data(), slow.data(), n), -1) << "n = " << n;
    }
}

TEST(TrigHartley, WorkedValues) {
    std::vector<double> two = {1, 0};
    trig::hartley(two.data(), 1, nullptr);  // n <= 4 never touches the table area
    EXPECT_EQ(two, (std::vector<double>{0.707106781186547, 0.707106781186547}));

    std::vector<double> four = {1, 0, 0, 0};
    trig::hartley(four.data(), 2, nullptr);
    EXPECT_EQ(four, (std::vector<double>{0.5, 0.5, 0.5, 0.5}));

    std::vector<double> one = {-3.25};
    trig::hartley(one.data(), 0, nullptr);
    EXPECT_EQ(one[0], -3.25);
}

TEST(TrigHartley, ImpulseSpreadsEvenly) {
    for (int m = 0; m <= 10; ++m) {
        const int n = 1 << m;
        std::vector<double> x(n, 0.0);
        x[0] = 1.0;
        const std::vector<double> y = transformed(x, m);
        for (int k = 0; k < n; ++k) EXPECT_NEAR(y[k], 1.0 / std::sqrt(n), 1e-15) << n << " " << k;
    }
}

TEST(TrigHartley, LengthEightWritesOnlyTheKey) {
    std::vector<double> x = uniform(8, 8), t = table_area(3, 0.0);
    trig::hartley(x.data(), 3, t.data());
    EXPECT_EQ(t[0], 8.0);
    for (size_t i = 1; i < t.size(); ++i) EXPECT_EQ(t[i], kSentinel) << i;
}

TEST(TrigHartley, TablesAreBuiltOncePerLengthAndTrustedByKey) {
    const int m = 6, n = 64;
    const std::vector<double> x = uniform(n, 64);
    std::vector<double> t = table_area(m, 0.0);
    std::vector<double> first = x, second = x;
    trig::hartley(first.data(), m, t.data());
    const std::vector<double> built = t;
    EXPECT_EQ(t[0], 64.0);
    trig::hartley(second.data(), m, t.data());
    EXPECT_EQ(first_difference(first.data(), second.data(), n), -1);
    EXPECT_EQ(first_difference(t.data(), built.data(), static_cast<long>(t.size())), -1);

    // A key equal to n is trusted even over tables never filled (here all zero twiddles):
    // they are used as they stand and left as they are.
    std::vector<double> unfilled(t.size(), 0.0), y = x;
    unfilled[0] = 64.9;  // truncates to 64
    trig::hartley(y.data(), m, unfilled.data());
    for (size_t i = 1; i < unfilled.size(); ++i) EXPECT_EQ(unfilled[i], 0.0) << i;
    EXPECT_NE(first_difference(y.data(), first.data(), n), -1);

    // A key for another length, or no usable key at all, rebuilds.
    for (double key : {32.0, -64.0, std::nan(""), 1e300}) {
        std::vector<double> other(t.size(), 0.0), z = x;
        other[0] = key;
        trig::hartley(z.data(), m, other.data());
        EXPECT_EQ(first_difference(z.data(), first.data(), n), -1) << key;
        EXPECT_EQ(first_difference(other.data(), built.data(), trig::hartley_table_size(m)), -1) << key;
    }
}

TEST(TrigHartley, AgreesWithTheExactTransformWithinTheAngleConstantsError) {
    for (int m = 0; m <= 11; ++m) {
        const int n = 1 << m;
        const std::vector<double> x = uniform(n, 500 + m);
        // From n = 16 on the twiddles come from an angle constant about 2e-9 below 2 pi.
        const double tol = n <= 8 ? 1e-15 : 3e-9;
        EXPECT_LT(max_abs_diff(transformed(x, m), trig_testing::exact_hartley(x)), tol) << n;
    }
}

TEST(TrigHartley, KeepsEnergyAndUndoesItself) {
    for (int m = 0; m <= 12; ++m) {
        const int n = 1 << m;
        const std::vector<double> x = uniform(n, 600 + m);
        const std::vector<double> y = transformed(x, m);
        EXPECT_NEAR(trig_testing::energy(y), trig_testing::energy(x), 1e-13 * n) << n;
        EXPECT_LT(max_abs_diff(transformed(y, m), x), n <= 8 ? 1e-15 : 4e-9) << n;
    }
}

}  // namespace
