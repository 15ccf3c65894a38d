// DCT-II/III and DST-II/III: bit for bit against the literal versions, the shared table
// area, worked values, exact transforms and the inverse pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernels/trig/dct.h"
#include "tests/literal/trig.h"
#include "tests/unit/trig_testing.h"

namespace {

using trig_testing::first_difference;
using trig_testing::Kind;
using trig_testing::max_abs_diff;
using trig_testing::uniform;

using Kernel = void (*)(double*, double*, int, double*);

// One row per transform, so that each test can loop over all four. The kernels work in place: the
// first argument is input and output, the second is work space, then log2 of the length and the
// table area.
struct Transform {
    const char* name;
    Kernel fast;
    Kernel slow;
    Kind kind;
    Kernel inverse;
};

// Each row's inverse is the fast kernel of its partner: dct with idct, dst with idst. The fast and
// slow entries of a row must be the same transform, or the bit comparisons mean nothing.
const Transform kTransforms[] = {
    {"dct", trig::dct, literal::dct, Kind::DctII, trig::idct},
    {"idct", trig::idct, literal::idct, Kind::DctIII, trig::dct},
    {"dst", trig::dst, literal::dst, Kind::DstII, trig::idst},
    {"idst", trig::idst, literal::idst, Kind::DstIII, trig::dst},
};

// Slot 0 is the length key. Zero matches no length, since n is at least 1, so the first call on a
// fresh area builds its tables.
std::vector<double> fresh_tables(int m) { return std::vector<double>(trig::dct_table_size(m), 0.0); }

// Takes x by value because the kernel overwrites it; the copy is returned as the result. New
// tables on every call keep one call from affecting the next.
std::vector<double> apply(Kernel f, std::vector<double> x, int m) {
    std::vector<double> y(x.size()), q = fresh_tables(m);
    f(x.data(), y.data(), m, q.data());
    return x;
}

// The table areas are compared as well as the outputs, so the fast kernels must leave the same key
// and entries in the same places as the literal ones.
TEST(TrigDct, AllFourMatchLiteralBitForBitForEveryLengthUpTo16384) {
    for (const Transform& t : kTransforms) {
        for (int m = 0; m <= 14; ++m) {
            const int n = 1 << m;
            std::vector<double> fast = uniform(n, 7000 + m), slow = fast;
            std::vector<double> yf(n), ys(n), qf = fresh_tables(m), qs = qf;
            t.fast(fast.data(), yf.data(), m, qf.data());
            t.slow(slow.data(), ys.data(), m, qs.data());
            EXPECT_EQ(first_difference(fast.data(), slow.data(), n), -1) << t.name << " n = " << n;
            EXPECT_EQ(first_difference(qf.data(), qs.data(), static_cast<long>(qf.size())), -1)
                << t.name << " tables, n = " << n;
        }
    }
}

// Lengths 32768, 65536 and 131072. Only the outputs are compared here, not the tables.
TEST(TrigDct, LongLengthsMatchLiteralBitForBit) {
    for (const Transform& t : kTransforms) {
        for (int m : {15, 16, 17}) {
            const int n = 1 << m;
            std::vector<double> fast = uniform(n, 7100 + m), slow = fast;
            std::vector<double> yf(n), ys(n), qf = fresh_tables(m), qs = qf;
            t.fast(fast.data(), yf.data(), m, qf.data());
            t.slow(slow.data(), ys.data(), m, qs.data());
            EXPECT_EQ(first_difference(fast.data(), slow.data(), n), -1) << t.name << " n = " << n;
        }
    }
}

TEST(TrigDct, WorkedValues) {
    for (const Transform& t : kTransforms) {
        EXPECT_EQ(apply(t.fast, {2.75}, 0), (std::vector<double>{2.75})) << t.name;
        // The input 1 brings out the kernel's own factor, so the match is exact. The 15-digit
        // constant must stay as written: sqrt(0.5) is about 5e-16 larger and would fail EXPECT_EQ.
        EXPECT_EQ(apply(t.fast, {1, 0}, 1), (std::vector<double>{0.707106781186547, 0.707106781186547}))
            << t.name;
    }
    // Eight ones have only a constant term: 8 / sqrt(8) = sqrt(8) in y[0], and zero elsewhere.
    const std::vector<double> y = apply(trig::dct, std::vector<double>(8, 1.0), 3);
    EXPECT_NEAR(y[0], std::sqrt(8.0), 1e-14);
    for (int k = 1; k < 8; ++k) EXPECT_NEAR(y[k], 0.0, 1e-14) << k;
}

TEST(TrigDct, AgreesWithTheExactTransformsWithinTheAngleConstantsError) {
    for (const Transform& t : kTransforms) {
        for (int m = 0; m <= 10; ++m) {
            const int n = 1 << m;
            const std::vector<double> x = uniform(n, 8000 + m);
            // The rotation angles come from a constant about 1e-9 below pi, and from n = 16
            // on the Hartley twiddles add their own error of that size.
            const double tol = n <= 2 ? 1e-15 : n <= 8 ? 5e-10 : 3e-9;
            EXPECT_LT(max_abs_diff(apply(t.fast, x, m), trig_testing::exact_trig(t.kind, x)), tol)
                << t.name << " n = " << n;
        }
    }
}

// Up to n = 8 the inverse turns back by the same slightly wrong angles, so their error cancels and
// 2e-15 is enough, though each transform alone may be 5e-10 off. From n = 16 on that no longer
// holds to rounding, hence 4e-9. A rotation by a wrong angle still keeps lengths, so energy is
// held to rounding at every size.
TEST(TrigDct, EachInverseUndoesItsTransformAndEnergyIsKept) {
    for (const Transform& t : kTransforms) {
        for (int m = 0; m <= 12; ++m) {
            const int n = 1 << m;
            const std::vector<double> x = uniform(n, 9000 + m);
            const std::vector<double> y = apply(t.fast, x, m);
            EXPECT_LT(max_abs_diff(apply(t.inverse, y, m), x), n <= 8 ? 2e-15 : 4e-9)
                << t.name << " n = " << n;
            EXPECT_NEAR(trig_testing::energy(y), trig_testing::energy(x), 1e-13 * n)
                << t.name << " n = " << n;
        }
    }
}

TEST(TrigDct, ATableAreaKeptForOneLengthIsBuiltOnceAndTrusted) {
    const int m = 5, n = 32;
    const std::vector<double> x = uniform(n, 32);
    for (const Transform& t : kTransforms) {
        std::vector<double> q = fresh_tables(m), y(n), first = x, second = x;
        t.fast(first.data(), y.data(), m, q.data());
        // The first call stores the length as the key. The second finds 32 there and must give the
        // same bits without changing the area.
        EXPECT_EQ(q[0], 32.0) << t.name;
        const std::vector<double> built = q;
        t.fast(second.data(), y.data(), m, q.data());
        EXPECT_EQ(first_difference(first.data(), second.data(), n), -1) << t.name;
        EXPECT_EQ(first_difference(q.data(), built.data(), static_cast<long>(q.size())), -1) << t.name;

        // Keyed for n but never filled: nothing is rebuilt, the zeros are used as they stand.
        std::vector<double> unfilled(q.size(), 0.0), third = x;
        // A matching key is enough for the kernel to use whatever the area holds. Slots that are
        // still zero after the call prove that nothing was built; the output itself is not
        // checked.
        unfilled[0] = n;
        t.fast(third.data(), y.data(), m, unfilled.data());
        for (size_t i = 1; i < unfilled.size(); ++i) EXPECT_EQ(unfilled[i], 0.0) << t.name << " " << i;
    }
}

// For n = 2 and n = 4 the key plays no part, unlike at n = 32 above, so an area spoiled between
// calls does no harm at these lengths.
TEST(TrigDct, ShortLengthsNeverWriteTheKeyAndRebuildTheRotationsEveryCall) {
    for (const Transform& t : kTransforms) {
        for (int m : {1, 2}) {
            const int n = 1 << m;
            const std::vector<double> x = uniform(n, 40 + m);
            std::vector<double> q(trig::dct_table_size(m), 0.0), y(n), first = x, again = x;
            q[0] = 0.5;  // truncates to 0: never a match
            t.fast(first.data(), y.data(), m, q.data());
            EXPECT_EQ(q[0], 0.5) << t.name;
            // Spoil the rotations: the next call must rebuild them and give the same bits.
            for (size_t i = 1; i < q.size(); ++i) q[i] = 9.0;
            t.fast(again.data(), y.data(), m, q.data());
            EXPECT_EQ(first_difference(first.data(), again.data(), n), -1) << t.name << " n = " << n;
        }
    }
}

TEST(TrigDct, SineTransformsAreTheCosineTransformsOfTheReversedAlternation) {
    // DST-II(x)[k] = DCT-II((-1)^j x[j])[n-1-k]: the relation the sine kernels are built on,
    // checked to the bit since both sides run the same arithmetic.
    const int m = 6, n = 64;
    const std::vector<double> x = uniform(n, 77);
    std::vector<double> alternated = x;
    // Starts at 1 and steps by 2, so only odd positions change sign, which is the factor (-1)^j.
    for (int j = 1; j < n; j += 2) alternated[j] = -alternated[j];
    const std::vector<double> c = apply(trig::dct, alternated, m), s = apply(trig::dst, x, m);
    // The cosine output is read backwards: s[0] is c[63] and s[63] is c[0].
    for (int k = 0; k < n; ++k) EXPECT_EQ(s[k], c[n - 1 - k]) << k;
}

}  // namespace
