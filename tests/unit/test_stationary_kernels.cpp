// The shift table and its inverse: against the slow reference bit for bit, the worked
// layout, the periodic transform inside it, the shift property and reconstruction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernels/parallel/pool.h"
#include "kernels/periodic/filters.h"
#include "kernels/periodic/transforms.h"
#include "kernels/stationary/stationary.h"
#include "tests/literal/stationary.h"
#include "tests/support/call.h"
#include "tests/support/paths.h"
#include "tests/unit/guarded_buffer.h"
#include "tests/support/filters.h"

namespace {

using support::highpass;
using support::log2_of;

using Vec = std::vector<double>;

Vec forward(const Vec& x, int D, const Vec& h) { return guarded::table_of(stationary::tiwt, x, D, h, 6); }

Vec inverse(const Vec& table, int n, const Vec& h) {
    return guarded::rebuilt_from(stationary::tiwtsynthesis, table, n, h, 6);
}

Vec block(const Vec& table, int n, int column, int first_row, int count) {
    return guarded::rows_of(table, n, column, first_row, count);
}

Vec downlo(const Vec& x, const Vec& h) {
    Vec y(x.size() / 2);
    periodic::downlo(x.data(), static_cast<int>(x.size()), h.data(), static_cast<int>(h.size()), y.data());
    return y;
}

Vec downhi(const Vec& x, const Vec& h) {
    const Vec g = highpass(h);
    Vec y(x.size() / 2);
    periodic::downhi(x.data(), static_cast<int>(x.size()), g.data(), static_cast<int>(g.size()), y.data());
    return y;
}

Vec rshift(const Vec& x) {
    Vec y(x.size());
    stationary::rshift(x.data(), y.data(), static_cast<int>(x.size()));
    return y;
}

double max_error(const Vec& a, const Vec& b) {
    double e = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) e = std::fmax(e, std::fabs(a[i] - b[i]));
    return e;
}

TEST(StationaryShifts, MoveByOneCircularlyAndUndoEachOther) {
    const Vec x = {1, 2, 3, 4};
    Vec r(4), l(4), back(4);
    stationary::rshift(x.data(), r.data(), 4);
    stationary::lshift(x.data(), l.data(), 4);
    EXPECT_EQ(r, (Vec{4, 1, 2, 3}));
    EXPECT_EQ(l, (Vec{2, 3, 4, 1}));
    stationary::lshift(r.data(), back.data(), 4);
    EXPECT_EQ(back, x);

    Vec one = {5.0}, shifted = {0.0};
    stationary::rshift(one.data(), shifted.data(), 1);
    EXPECT_EQ(shifted, one);
    stationary::lshift(one.data(), shifted.data(), 1);
    EXPECT_EQ(shifted, one);
}

TEST(StationaryShifts, HalfScalesInPlaceAndOnlyTheGivenRange) {
    Vec a = {2.0, -3.0, 1e-310, 9.0};
    stationary::half(a.data(), 3);
    EXPECT_EQ(a, (Vec{1.0, -1.5, 0.5e-310, 9.0}));
}

// Every length up to 128, every depth, filters from empty to longer than every block.
TEST(StationaryKernels, MatchTheReferenceBitForBit) {
    unsigned seed = 1;
    for (int n : {1, 2, 4, 8, 16, 32, 128}) {
        const int J = log2_of(n);
        for (int m : {0, 1, 2, 3, 4, 7, 8, 20}) {
            for (int D = 0; D <= J; ++D) {
                const Vec x = support::random_values(n, seed++);
                const Vec h = support::random_values(m, seed++);
                EXPECT_TRUE(guarded::same_bits(forward(x, D, h), literal::stationary::tiwt(x, D, h)))
                    << "tiwt n " << n << " D " << D << " m " << m;
                const Vec table = support::random_values(static_cast<long long>(n) * (D + 1), seed++);
                EXPECT_TRUE(guarded::same_bits(inverse(table, n, h), literal::stationary::tiwtsynthesis(table, n, h)))
                    << "tiwtsynthesis n " << n << " D " << D << " m " << m;
            }
        }
    }
}

// `values` at `offset` (0 or 1) doubles into a buffer framed by sentinels, so that kernels meet
// pointers on and off a 16-byte boundary and writes outside show.
struct Offset {
    Vec store;
    int at;
    std::size_t size;
    Offset(const Vec& values, int offset)
        : store(values.size() + 4, guarded::kSentinel), at(offset + 1), size(values.size()) {
        std::copy(values.begin(), values.end(), store.begin() + at);
    }
    double* data() { return store.data() + at; }
    Vec values() const { return Vec(store.begin() + at, store.begin() + at + static_cast<long>(size)); }
    bool frame_intact() const {
        for (std::size_t i = 0; i < store.size(); ++i)
            if ((i < static_cast<std::size_t>(at) || i >= at + size) && store[i] != guarded::kSentinel) return false;
        return true;
    }
};

// Both kernels on every vector path against the reference, bit for bit: every length up to
// 512 and one of several tiles (2^15), every depth where the reference stays cheap, filters
// from empty to longer than the signal, every pointer on and off a 16-byte boundary; the
// scratch is the 2n the kernels are documented to need.
TEST(StationaryKernels, EveryVectorPathMatchesTheReferenceBitForBit) {
    testing_support::for_each_path([] {
        unsigned seed = 500;
        for (int n = 1; n <= 1 << 15; n *= 2) {
            if (n > 512 && n < (1 << 15)) continue;
            const int J = log2_of(n);
            for (int m : {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 17, n - 1, n, n + 1, 2 * n + 3}) {
                if (m < 0 || (n == 1 << 15 && m != 1 && m != 4 && m != 17)) continue;
                for (int D = 0; D <= J; ++D) {
                    const int offset = (n + m + D) % 2;
                    SCOPED_TRACE(testing::Message() << "n " << n << " m " << m << " D " << D << " offset " << offset);
                    const Vec x = support::random_values(n, seed++), h = support::random_values(m, seed++);
                    const Vec g = highpass(h);
                    Offset xs(x, offset), gs(g, 1 - offset), hs(h, offset);
                    Offset scratch(Vec(2 * static_cast<std::size_t>(n), 3.0), 1 - offset);
                    // the reference builds every block on its own: keep its cost bounded
                    if (static_cast<double>(1 << D) * (D + 1) * n * (m + 1) <= 1e6) {
                        Offset table(Vec(static_cast<std::size_t>(n) * (D + 1), 7.0), offset);
                        stationary::tiwt(xs.data(), n, D, gs.data(), hs.data(), m, table.data(), scratch.data());
                        ASSERT_TRUE(table.frame_intact() && scratch.frame_intact()) << "tiwt wrote outside";
                        ASSERT_TRUE(guarded::same_bits(table.values(), literal::stationary::tiwt(x, D, h))) << "tiwt";
                    }
                    if (static_cast<double>(D + 1) * n * (m + 1) <= 1e6) {
                        const Vec t = support::random_values(static_cast<long long>(n) * (D + 1), seed++);
                        Offset table(t, 1 - offset), out(Vec(static_cast<std::size_t>(n), 7.0), offset);
                        stationary::tiwtsynthesis(out.data(), n, D, gs.data(), hs.data(), m, table.data(),
                                                  scratch.data());
                        ASSERT_TRUE(out.frame_intact() && scratch.frame_intact()) << "tiwtsynthesis wrote outside";
                        ASSERT_TRUE(guarded::same_bits(out.values(), literal::stationary::tiwtsynthesis(t, n, h)))
                            << "tiwtsynthesis";
                    }
                }
            }
        }
    });
}

// n = 8, L = 1: the blocks of every column in the order the shift digits give.
TEST(StationaryKernels, WorkedLayoutForEightSamplesToLevelOne) {
    const Vec x = support::random_values(8, 11);
    const Vec h = support::random_values(4, 12);
    const Vec table = forward(x, 2, h);
    const Vec S0 = downlo(x, h), W0 = downhi(x, h);
    const Vec S1 = downlo(rshift(x), h), W1 = downhi(rshift(x), h);
    struct Expected {
        int column, row;
        Vec values;
    };
    const Expected cells[] = {
        {0, 0, downlo(S0, h)}, {0, 2, downlo(rshift(S0), h)}, {0, 4, downlo(S1, h)}, {0, 6, downlo(rshift(S1), h)},
        {1, 0, W0},            {1, 4, W1},
        {2, 0, downhi(S0, h)}, {2, 2, downhi(rshift(S0), h)}, {2, 4, downhi(S1, h)}, {2, 6, downhi(rshift(S1), h)},
    };
    for (const Expected& cell : cells)
        EXPECT_EQ(block(table, 8, cell.column, cell.row, static_cast<int>(cell.values.size())), cell.values)
            << "column " << cell.column << " row " << cell.row;
}

// The all-unshifted blocks are the periodic transform of the same signal to the same level.
TEST(StationaryKernels, BlockZeroOfEveryColumnIsThePeriodicTransform) {
    const int n = 32, J = 5;
    const Vec x = support::random_values(n, 21);
    const Vec h = support::daubechies4();
    const Vec g = highpass(h);
    for (int L = 0; L <= J; ++L) {
        const int D = J - L;
        Vec coefficients(n), scratch(n);
        periodic::dpwt(x.data(), n, 1, L, J, g.data(), h.data(), 4, coefficients.data(), scratch.data());
        const Vec table = forward(x, D, h);
        EXPECT_EQ(block(table, n, 0, 0, 1 << L), Vec(coefficients.begin(), coefficients.begin() + (1 << L)))
            << "coarse, L " << L;
        for (int d = 1; d <= D; ++d) {
            const int level = J - d;
            const auto details = coefficients.begin() + (1 << level);
            EXPECT_EQ(block(table, n, d, 0, 1 << level), Vec(details, details + (1 << level)))
                << "details of level " << level << ", L " << L;
        }
    }
}

// With D = 1 the halves trade places when the signal moves right by one sample.
TEST(StationaryKernels, ShiftingTheSignalSwapsTheHalvesOfADepthOneTable) {
    const int n = 16, e = 8;
    const Vec x = support::random_values(n, 31);
    const Vec h = support::random_values(6, 32);
    const Vec before = forward(x, 1, h);
    const Vec after = forward(rshift(x), 1, h);
    for (int column = 0; column <= 1; ++column) {
        EXPECT_EQ(block(after, n, column, 0, e), block(before, n, column, e, e)) << "column " << column;
        EXPECT_EQ(block(after, n, column, e, e), rshift(block(before, n, column, 0, e))) << "column " << column;
    }
}

TEST(StationaryKernels, RebuildTheSignalAtEveryLevel) {
    struct Filter {
        const char* name;
        Vec h;
    };
    const Filter cases[] = {{"Haar", support::haar()}, {"Daubechies 4", support::daubechies4()}};
    for (const Filter& f : cases) {
        for (int n : {1, 2, 4, 64}) {
            const Vec x = support::random_values(n, 41 + n);
            for (int D = 0; D <= log2_of(n); ++D)
                EXPECT_LT(max_error(inverse(forward(x, D, f.h), n, f.h), x), 1e-13)
                    << f.name << " n " << n << " D " << D;
        }
    }
}

TEST(StationaryKernels, DepthZeroCopiesBothWays) {
    const Vec x = support::random_values(8, 51);
    const Vec h = support::random_values(4, 52);
    EXPECT_EQ(forward(x, 0, h), x);
    EXPECT_EQ(inverse(x, 8, h), x);
}

// Both kernels on 2, 3, 7 and all threads give the one-thread bits, every buffer guarded and
// the scratch exactly the 2n documented: tables just below and just above the size where a
// call starts to split (2^21 values), levels done whole (their chunks split, each with its
// slice of the window section) and in tiles (smaller where threads want more of them), filters
// from empty to odd lengths.
TEST(StationaryKernels, ThreadsGiveTheOneThreadBits) {
    struct Case {
        int J, D, m;
    };
    const Case cases[] = {{18, 6, 2}, {18, 7, 3}, {17, 16, 0}, {18, 7, 9}};
    unsigned seed = 900;
    for (const Case& c : cases) {
        const int n = 1 << c.J;
        SCOPED_TRACE(testing::Message() << "n 2^" << c.J << " D " << c.D << " m " << c.m);
        const Vec x = support::random_values(n, seed++), h = support::random_values(c.m, seed++);
        const Vec t = support::random_values(static_cast<long long>(n) * (c.D + 1), seed++);
        parallel::set_threads(1);
        const Vec want_table = guarded::table_of(stationary::tiwt, x, c.D, h, 2);
        const Vec want_signal = guarded::rebuilt_from(stationary::tiwtsynthesis, t, n, h, 2);
        for (int threads : {2, 3, 7, 0}) {
            parallel::set_threads(threads);
            EXPECT_TRUE(guarded::same_bits(guarded::table_of(stationary::tiwt, x, c.D, h, 2), want_table))
                << "tiwt on " << threads << " threads";
            EXPECT_TRUE(guarded::same_bits(guarded::rebuilt_from(stationary::tiwtsynthesis, t, n, h, 2), want_signal))
                << "tiwtsynthesis on " << threads << " threads";
        }
    }
    parallel::set_threads(0);
}

}  // namespace
