// LocalCosineTree and LocalCosineRebuild through the embedded host: messages and their
// order, the depth conversion and its range, shapes, and rebuilding through both plug-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "kernels/cosine_packets/local_cosine.h"
#include "kernels/trig/kept_tables.h"
#include "tests/support/call.h"

namespace {

using namespace support;
using Vec = std::vector<double>;


// Runs signals through LocalCosineTree and tables through LocalCosineRebuild and checks messages,
// shapes, depth rounding and the values that come back. table() is the usual way in: it passes a
// row signal and a depth and returns a table with one row per sample and one column per level,
// which the rebuild tests feed to the second plug-in, whole or in part. Two tests also call the
// kernels directly, with scratch they divide up themselves, and ask for identical bits. The bound
// of the kept DCT-IV tables is state that outlives a call, so the test that changes it has to put
// it back.
Value table(const Vec& x, double depth) { return output_of("LocalCosineTree", {row(x), scalar(depth), scalar(0)}); }

// A size mismatch is recorded as a failure without stopping the test, and the loop then ends at
// the shorter vector, so nothing is read past an end.
double max_abs_difference(const Vec& a, const Vec& b) {
    EXPECT_EQ(a.size(), b.size());
    double worst = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::fmax(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// Stricter than ==, since it tells 0.0 from -0.0. The empty case is answered first because data()
// of an empty vector may be null, which memcmp must not be given.
bool same_bits(const Vec& a, const Vec& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

TEST(CosinePacketGateways, MessagesInTheirOrder) {
    const Value x8 = row(random_values(8, 1));
    const Value x6 = row(random_values(6, 2));
    // Fills the places of inputs that are not read, so being empty must cause no message of its
    // own.
    const Value any = zeros(0, 0);
    // Entries with two faults fix the order. Two inputs with no output report the inputs, and a
    // length of 6 with depth -9 reports the length. For a rebuild D is the column count less one:
    // 8 x 5 means D = 4, above log_2(8) = 3, and 8 x 0 means D = -1. The table with 2^30 rows has
    // no columns, so it tests a huge length without holding any elements.
    const ErrorCase cases[] = {
        {"LocalCosineTree", {x8, scalar(1)}, 1, "LocalCosineTree requires three input arguments."},
        {"LocalCosineTree", {x8, scalar(1)}, 0, "LocalCosineTree requires three input arguments."},
        {"LocalCosineTree", {x8, scalar(1), any, any}, 1, "LocalCosineTree requires three input arguments."},
        {"LocalCosineTree", {x8, scalar(1), any}, 0, "LocalCosineTree requires one output argument."},
        {"LocalCosineTree", {x8, scalar(1), any}, 2, "LocalCosineTree requires one output argument."},
        {"LocalCosineTree", {x6, scalar(1), any}, 1, "LocalCosineTree requires dyadic length"},
        {"LocalCosineTree", {x6, scalar(-9), any}, 1, "LocalCosineTree requires dyadic length"},
        {"LocalCosineTree", {zeros(0, 0), scalar(0), any}, 1, "LocalCosineTree requires dyadic length"},
        {"LocalCosineTree", {zeros(12, 4), scalar(0), any}, 1, "LocalCosineTree requires dyadic length"},
        // The depths no table can have.
        {"LocalCosineTree", {x8, scalar(-2.5), any}, 1, "LocalCosineTree requires D >= -1"},
        {"LocalCosineTree", {x8, scalar(-7), any}, 1, "LocalCosineTree requires D >= -1"},
        {"LocalCosineTree", {x8, scalar(-3e10), any}, 1, "LocalCosineTree requires D >= -1"},
        {"LocalCosineTree", {x8, scalar(-kInf), any}, 1, "LocalCosineTree requires D >= -1"},
        {"LocalCosineTree", {x8, scalar(30.5), any}, 1, "LocalCosineTree requires D <= 30"},
        {"LocalCosineTree", {x8, scalar(1e300), any}, 1, "LocalCosineTree requires D <= 30"},
        {"LocalCosineTree", {x8, scalar(kInf), any}, 1, "LocalCosineTree requires D <= 30"},
        {"LocalCosineRebuild", {}, 1, "LocalCosineRebuild requires one input argument."},
        {"LocalCosineRebuild", {}, 0, "LocalCosineRebuild requires one input argument."},
        {"LocalCosineRebuild", {zeros(8, 2)}, 0, "LocalCosineRebuild requires one output argument."},
        {"LocalCosineRebuild", {zeros(8, 2), any}, 2, "LocalCosineRebuild requires one output argument."},
        {"LocalCosineRebuild", {zeros(6, 2)}, 1, "LocalCosineRebuild requires dyadic length"},
        {"LocalCosineRebuild", {zeros(0, 0)}, 1, "LocalCosineRebuild requires dyadic length"},
        {"LocalCosineRebuild", {zeros(12, 0)}, 1, "LocalCosineRebuild requires dyadic length"},
        {"LocalCosineRebuild", {zeros(1, 8)}, 1, "LocalCosineRebuild requires D <= log_2(n)"},
        {"LocalCosineRebuild", {zeros(8, 5)}, 1, "LocalCosineRebuild requires D <= log_2(n)"},
        {"LocalCosineRebuild", {zeros(8, 0)}, 1, "LocalCosineRebuild requires D >= 0"},
        {"LocalCosineRebuild", {zeros(1LL << 30, 0)}, 1, "LocalCosineRebuild requires D >= 0"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

TEST(CosinePacketGateways, MalformedInputGetsAMessage) {
    using embedded::ElementClass;
    const Value x8 = row(random_values(8, 3));
    const Value any = zeros(0, 0);
    // An 8 x 0 signal has a dyadic length but no column to read, so it needs its own message. So
    // does a NaN depth, because comparisons with NaN are false and neither range limit would catch
    // it.
    const ErrorCase cases[] = {
        {"LocalCosineTree", {zeros(8, 0), scalar(1), any}, 1, "LocalCosineTree requires a nonempty signal"},
        {"LocalCosineTree", {of_class(x8, ElementClass::single), scalar(1), any}, 1, "LocalCosineTree requires full double arrays"},
        {"LocalCosineTree", {x8, of_class(scalar(1), ElementClass::int8), any}, 1, "LocalCosineTree requires full double arrays"},
        {"LocalCosineTree", {x8, zeros(0, 3), any}, 1, "LocalCosineTree requires a nonempty depth"},
        {"LocalCosineTree", {x8, scalar(kNaN), any}, 1, "LocalCosineTree requires a numeric depth"},
        {"LocalCosineRebuild", {of_class(zeros(8, 2), ElementClass::uint16)}, 1, "LocalCosineRebuild requires full double arrays"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

// The third input of LocalCosineTree and every input after the first of LocalCosineRebuild
// are never looked at, whatever they hold.
TEST(CosinePacketGateways, UnreadInputsMayBeAnything) {
    using embedded::ElementClass;
    const Value x = row(random_values(16, 4));
    const Value want = output_of("LocalCosineTree", {x, scalar(2), scalar(0)});
    // Wrong in class, storage and shape at once, so looking at any of these could make the call
    // fail.
    Value odd = of_class(zeros(3, 3), ElementClass::char_);
    odd.sparse = true;
    for (const Value& third : {zeros(0, 0), odd, of_class(row({1, 2}), ElementClass::int32)})
        EXPECT_EQ(output_of("LocalCosineTree", {x, scalar(2), third}).re, want.re);
    const Vec back = output_of("LocalCosineRebuild", {want}).re;
    // The extra inputs must neither raise a message nor change the result.
    EXPECT_EQ(output_of("LocalCosineRebuild", {want, odd, zeros(0, 0), scalar(kNaN)}).re, back);
}

TEST(CosinePacketGateways, GatewaysComputeWhatTheKernelsCompute) {
    const int n = 64, D = 4;
    const Vec x = random_values(n, 5);
    // T holds D + 1 = 5 columns of 64. The scratch of 13n is cut at 0, 8n, 9n, 10n and 11n, so the
    // last piece has 2n left; the pieces must not overlap.
    Vec T(n * (D + 1), 0.0), s(13 * n, 0.0);
    double* w = s.data();
    cosine_packets::LocalCosineTree(x.data(), T.data(), w, w + 8 * n, w + 9 * n, w + 10 * n, w + 11 * n, D, n);
    const Value got = table(x, D);
    EXPECT_TRUE(same_bits(got.re, T));

    // Seven pieces start at multiples of n from 0 to 6n, which leaves 8n for the last one.
    Vec out(n), b(14 * n, 0.0);
    double* p = b.data();
    cosine_packets::cpsynthesis(T.data(), n, D, out.data(), p, p + n, p + 2 * n, p + 3 * n, p + 4 * n, p + 5 * n,
                                p + 6 * n);
    EXPECT_TRUE(same_bits(output_of("LocalCosineRebuild", {got}).re, out));
}

// The plug-ins keep the DCT-IV tables of every block length between calls; a second call,
// and a call whose tables cannot be kept (built into its scratch instead), give the kernels'
// bits, for short and long blocks alike.
TEST(CosinePacketGateways, KeptTablesAndTablesBuiltPerCallGiveTheSameBits) {
    // Blocks at level d have n / 2^d samples, so the deepest ones here have 4, 512, 16384 and 1.
    // The pair {16, 4} goes all the way down to single samples.
    for (const auto& [n, D] : {std::pair{64, 4}, {4096, 3}, {32768, 1}, {16, 4}}) {
        const Vec x = random_values(n, n + 7);
        Vec T(static_cast<size_t>(n) * (D + 1), 0.0), s(13L * n, 0.0), out(n), b(14L * n, 0.0);
        double* w = s.data();
        cosine_packets::LocalCosineTree(x.data(), T.data(), w, w + 8 * n, w + 9 * n, w + 10 * n, w + 11 * n, D, n);
        double* p = b.data();
        cosine_packets::cpsynthesis(T.data(), n, D, out.data(), p, p + n, p + 2 * n, p + 3 * n, p + 4 * n,
                                    p + 5 * n, p + 6 * n);
        // Round 0 may have to build the tables, round 1 can find them kept, and round 2 runs with
        // the bound at 0 so that none can be kept.
        for (int round = 0; round < 3; ++round) {
            // The value returned by rebound is saved and handed back at the end of the round.
            // Otherwise the next pair and later tests would go on with a bound of 0.
            const long long bound = round == 2 ? trig::kept_dct4_cache().rebound(0) : 0;
            const Value got = table(x, D);
            // EXPECT and not ASSERT: a fatal failure in round 2 would leave the test before the
            // bound is restored.
            EXPECT_TRUE(same_bits(got.re, T)) << "n " << n << " round " << round;
            EXPECT_TRUE(same_bits(output_of("LocalCosineRebuild", {got}).re, out)) << "n " << n << " round " << round;
            if (round == 2) trig::kept_dct4_cache().rebound(bound);
        }
    }
}

TEST(CosinePacketGateways, TableShapes) {
    struct Case {
        Value x;
        double depth;
        long long rows, cols;
    };
    const Vec v = random_values(8, 6);
    // There are D + 1 columns and one row per sample. Depth -2 becomes trunc(-1.5) = -1 and gives
    // no columns, which is a valid result and not an error. Depth 6 is accepted although eight
    // samples have levels 0 to 3 only.
    const Case cases[] = {
        {row(v), 2, 8, 3},
        {column(v), 2, 8, 3},
        {row(v), 0, 8, 1},
        {row(v), -1, 8, 1},  // trunc(-0.5) = 0
        {row(v), -2, 8, 0},
        {row(v), 6, 8, 7},
        {scalar(0.25), 30, 1, 31},
        {matrix(8, 3, random_values(24, 7)), 1, 8, 2},
    };
    for (const Case& c : cases) {
        const Value t = output_of("LocalCosineTree", {c.x, scalar(c.depth), zeros(0, 0)});
        EXPECT_EQ(t.rows, c.rows) << c.depth;
        EXPECT_EQ(t.cols, c.cols) << c.depth;
    }
    // Of a matrix only the first column is the signal; the orientation does not matter.
    const Vec m = random_values(24, 8);
    // Matrices are stored column by column, so the first eight values are the first column.
    const Vec first(m.begin(), m.begin() + 8);
    EXPECT_EQ(output_of("LocalCosineTree", {matrix(8, 3, m), scalar(2), scalar(0)}).re, table(first, 2).re);
    EXPECT_EQ(output_of("LocalCosineTree", {column(first), scalar(2), scalar(0)}).re, table(first, 2).re);

    // The rebuilt signal is always a row.
    for (const Value& t : {zeros(8, 4), zeros(8, 1), zeros(1, 1), zeros(16, 3)}) {
        // The 1 x 1 table is the smallest accepted, one sample at level 0.
        const Value y = output_of("LocalCosineRebuild", {t});
        EXPECT_EQ(y.rows, 1);
        EXPECT_EQ(y.cols, t.rows);
    }
}

// D = trunc(v + 0.5): 1.5 -> 2, 2.49 -> 2, -0.7 -> 0, -1.5 -> -1 (no columns), and a
// deep tree over a short signal keeps the levels it has and zeros the rest.
TEST(CosinePacketGateways, DepthIsHalfAddedAndTruncated) {
    const Vec x = random_values(8, 9);
    EXPECT_EQ(table(x, 1.5).re, table(x, 2).re);
    EXPECT_EQ(table(x, 2.49).re, table(x, 2).re);
    EXPECT_EQ(table(x, -0.7).re, table(x, 0).re);
    EXPECT_EQ(table(x, -0.6).re, table(x, 0).re);
    EXPECT_EQ(table(x, -1.5).cols, 0);
    // -2.4 + 0.5 = -1.9 truncates to -1, the lowest depth allowed; -2.5 would give -2, which is
    // refused.
    EXPECT_EQ(table(x, -2.4).cols, 0);
    // 30.49 + 0.5 = 30.99 truncates to 30, the largest depth allowed, hence 31 columns; 30.5 would
    // already give 31.
    EXPECT_EQ(table(x, 30.49).cols, 31);

    const Vec deep = table(x, 30).re;
    const Vec at_J = table(x, 3).re;
    // Eight samples have levels 0 to 3, which fill four columns or 32 values. The other 27 of the
    // 31 columns must be exactly zero.
    EXPECT_EQ(Vec(deep.begin(), deep.begin() + 32), at_J);
    EXPECT_EQ(Vec(deep.begin() + 32, deep.end()), Vec(8 * 27, 0.0));
}

TEST(CosinePacketGateways, ColumnZeroIsCosineTransform4) {
    const Vec x = random_values(32, 10);
    const Value dct = output_of("CosineTransform4", {row(x)});
    // Column zero is the transform of the whole signal, so a deeper tree must not change it.
    for (double depth : {0.0, 3.0}) {
        const Vec t = table(x, depth).re;
        EXPECT_LT(max_abs_difference(Vec(t.begin(), t.begin() + 32), dct.re), 1e-14) << depth;
    }
    // A table of one column is rebuilt by a single full-length transform. The DCT-IV scaled to be
    // orthonormal is its own inverse, so rebuilding gives the same values as transforming.
    const Vec single = random_values(32, 11);
    EXPECT_LT(max_abs_difference(output_of("LocalCosineRebuild", {column(single)}).re,
                                 output_of("CosineTransform4", {row(single)}).re),
              1e-14);
}

TEST(CosinePacketGateways, RebuildingThroughBothPlugins) {
    const int n = 16, D = 3;
    const Vec x = random_values(n, 12);
    const Value t = output_of("LocalCosineTree", {column(x), scalar(D), scalar(0)});
    // Each column alone gives the signal back, the whole table D + 1 times the signal.
    for (int d = 0; d <= D; ++d) {
        Value one = zeros(n, D + 1);
        // Level d takes up the n values from d * n on; the other columns stay zero and add nothing
        // to the rebuilt signal.
        std::copy(t.re.begin() + d * n, t.re.begin() + (d + 1) * n, one.re.begin() + d * n);
        EXPECT_LT(max_abs_difference(output_of("LocalCosineRebuild", {one}).re, x), 1e-14) << d;
    }
    // Rebuilding adds up the contributions of the levels. Each of the four gives back the signal,
    // so the full table gives 4x, and the tolerance grows by the same factor.
    Vec times = x;
    for (double& v : times) v *= D + 1;
    EXPECT_LT(max_abs_difference(output_of("LocalCosineRebuild", {t}).re, times), 4e-14);

    // The basis of rows 0-7 from level 1, 8-11 from level 2 and 12-15 from level 3.
    Value basis = zeros(n, D + 1);
    // Blocks have 8, 4 and 2 rows at levels 1, 2 and 3, so these ranges are one block, one block
    // and two blocks. Each row is taken from exactly one level and no block is cut, which is what
    // makes the choice a complete basis.
    for (int r = 0; r < 8; ++r) basis.re[1 * n + r] = t.re[1 * n + r];
    for (int r = 8; r < 12; ++r) basis.re[2 * n + r] = t.re[2 * n + r];
    for (int r = 12; r < 16; ++r) basis.re[3 * n + r] = t.re[3 * n + r];
    EXPECT_LT(max_abs_difference(output_of("LocalCosineRebuild", {basis}).re, x), 1e-14);

    // An 8 x 4 table is the deepest an eight-sample signal has.
    const Vec y = random_values(8, 13);
    Value deepest = table(y, 3);
    // Clears columns 0 to 2, that is 3 * 8 = 24 values, and leaves level 3 alone, where each block
    // is a single sample.
    for (int r = 0; r < 24; ++r) deepest.re[r] = 0.0;
    EXPECT_LT(max_abs_difference(output_of("LocalCosineRebuild", {deepest}).re, y), 1e-15);
}

}  // namespace
