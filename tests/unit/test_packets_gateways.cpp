// SubbandTree and SubbandRebuild through the embedded host: messages and their order, the
// depth from the parameter or the shape, and rebuilding from a basis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernels/packets/packets.h"
#include "kernels/periodic/filters.h"
#include "tests/support/call.h"
#include "tests/support/filters.h"

namespace {

using namespace support;
using Vec = std::vector<double>;


// Several cases break more than one rule, and the message shows which check comes first. No inputs
// and no outputs reports the inputs; length 6 with depth 9 reports the length; a 12 by 0 table
// reports the length before its depth of -1.
TEST(PacketGateways, MessagesInTheirOrder) {
    const Value h = row(haar());
    const Value x8 = row(random_values(8, 1));
    const Value x6 = row(random_values(6, 2));
    // The tree's depth is rounded before it is checked: for 8 samples 3.5 becomes 4, past log2 8 =
    // 3, and -0.6 becomes -1. Infinity and -3e10 do not fit a 32-bit int, yet must get the same
    // range messages. The rebuild takes its depth from the shape, columns minus one: 16 by 6 means
    // depth 5 against a limit of 4, and 16 by 0 means -1.
    const ErrorCase cases[] = {
        {"SubbandTree", {x8, scalar(1)}, 1, "SubbandTree requires three input arguments."},
        {"SubbandTree", {}, 0, "SubbandTree requires three input arguments."},
        {"SubbandTree", {x8, scalar(1), h}, 0, "SubbandTree requires one output argument."},
        {"SubbandTree", {x8, scalar(1), h}, 3, "SubbandTree requires one output argument."},
        {"SubbandTree", {x6, scalar(1), h}, 1, "SubbandTree requires dyadic length"},
        {"SubbandTree", {x6, scalar(9), h}, 1, "SubbandTree requires dyadic length"},
        {"SubbandTree", {zeros(0, 0), scalar(0), h}, 1, "SubbandTree requires dyadic length"},
        {"SubbandTree", {zeros(12, 4), scalar(0), h}, 1, "SubbandTree requires dyadic length"},
        {"SubbandTree", {x8, scalar(4), h}, 1, "SubbandTree requires D < log_2(n)"},
        {"SubbandTree", {x8, scalar(3.5), h}, 1, "SubbandTree requires D < log_2(n)"},
        {"SubbandTree", {x8, scalar(kInf), h}, 1, "SubbandTree requires D < log_2(n)"},
        {"SubbandTree", {scalar(1), scalar(1), h}, 1, "SubbandTree requires D < log_2(n)"},
        {"SubbandTree", {x8, scalar(-0.6), h}, 1, "SubbandTree requires D >= 0"},
        {"SubbandTree", {x8, scalar(-3e10), h}, 1, "SubbandTree requires D >= 0"},
        {"SubbandRebuild", {zeros(8, 2), h, h}, 1, "SubbandRebuild requires two input arguments."},
        {"SubbandRebuild", {zeros(8, 2), h}, 0, "SubbandRebuild requires one output argument."},
        {"SubbandRebuild", {zeros(6, 2), h}, 1, "SubbandRebuild requires dyadic length"},
        {"SubbandRebuild", {zeros(12, 0), h}, 1, "SubbandRebuild requires dyadic length"},
        {"SubbandRebuild", {zeros(1, 3), h}, 1, "SubbandRebuild requires D <= log_2(n)"},
        {"SubbandRebuild", {zeros(16, 6), h}, 1, "SubbandRebuild requires D <= log_2(n)"},
        {"SubbandRebuild", {zeros(16, 0), h}, 1, "SubbandRebuild requires D >= 0"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

TEST(PacketGateways, MalformedInputGetsAMessage) {
    using embedded::ElementClass;
    const Value h = row(haar());
    const Value x8 = row(random_values(8, 3));
    // Each case has one defect in otherwise acceptable input. An 8 by 0 signal has a dyadic row
    // count but no samples, so it gets the nonempty message, whereas the 0 by 0 signal in the test
    // above fails on length. NaN has its own message because it is neither too large nor negative.
    const ErrorCase cases[] = {
        {"SubbandTree", {zeros(8, 0), scalar(1), h}, 1, "SubbandTree requires a nonempty signal"},
        {"SubbandTree", {of_class(x8, ElementClass::uint8), scalar(1), h}, 1, "SubbandTree requires full double arrays"},
        {"SubbandTree", {x8, of_class(scalar(1), ElementClass::single), h}, 1, "SubbandTree requires full double arrays"},
        {"SubbandTree", {x8, scalar(1), of_class(h, ElementClass::int64)}, 1, "SubbandTree requires full double arrays"},
        {"SubbandTree", {x8, zeros(0, 2), h}, 1, "SubbandTree requires a nonempty depth"},
        {"SubbandTree", {x8, scalar(kNaN), h}, 1, "SubbandTree requires a numeric depth"},
        {"SubbandRebuild", {of_class(zeros(8, 2), ElementClass::char_), h}, 1, "SubbandRebuild requires full double arrays"},
        {"SubbandRebuild", {zeros(8, 2), of_class(h, ElementClass::int32)}, 1, "SubbandRebuild requires full double arrays"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

// The filter is random, so nothing here rebuilds x; the gateways are held to the kernels' own
// output instead, compared with exact equality. The signal goes in as 8 by 3 although the kernel
// reads only the first 8 values, and the filter as 2 by 3, which must act as six taps in storage
// order.
TEST(PacketGateways, TablesAreTheKernelsWithTheDepthRoundedHalfUp) {
    const Vec h = random_values(6, 10), x = random_values(24, 11);
    Vec g(6);
    // The gateways receive h alone, so the test derives g itself, and must do so before either
    // kernel runs.
    periodic::mirrorfilt(h.data(), g.data(), 6);
    struct Case {
        double depth;
        int D;
    };
    // Halves round upwards, as floor(depth + 0.5) does: 2.5 gives 3, 0.5 gives 1 and -0.5 gives 0,
    // which is still a valid depth.
    for (const Case& c : {Case{2, 2}, Case{2.5, 3}, Case{2.4, 2}, Case{-0.5, 0}, Case{0.5, 1}}) {
        Vec table(8 * (c.D + 1)), scratch(24);
        packets::wpd(x.data(), 8, c.D, g.data(), h.data(), 6, table.data(), scratch.data());
        const Value got = output_of("SubbandTree", {matrix(8, 3, x), scalar(c.depth), matrix(2, 3, h)});
        EXPECT_EQ(got.rows, 8);
        EXPECT_EQ(got.cols, c.D + 1);
        EXPECT_EQ(got.re, table) << "depth " << c.depth;

        Vec back(8);
        packets::wpsynthesis(back.data(), 8, c.D, g.data(), h.data(), 6, table.data(), scratch.data());
        // No depth is passed here: the D + 1 columns of the table carry it.
        const Value rebuilt = output_of("SubbandRebuild", {got, row(h)});
        EXPECT_EQ(rebuilt.rows, 1);
        EXPECT_EQ(rebuilt.cols, 8);
        EXPECT_EQ(rebuilt.re, back) << "depth " << c.depth;
    }
}

TEST(PacketGateways, DepthZeroGivesTheSignalAsAColumnAndBack) {
    const Vec x = random_values(8, 21);
    // A row and a column must give the same 8 by 1 table, since orientation does not affect the
    // samples. The rebuild returns a row whichever way the signal first came.
    for (const Value& input : {row(x), column(x)}) {
        const Value table = output_of("SubbandTree", {input, scalar(0), row(daubechies4())});
        EXPECT_EQ(table.rows, 8);
        EXPECT_EQ(table.cols, 1);
        EXPECT_EQ(table.re, x);
    }
    const Value back = output_of("SubbandRebuild", {column(x), row(daubechies4())});
    EXPECT_EQ(back.rows, 1);
    EXPECT_EQ(back.re, x);
    // With one sample log2 n is 0, so depth 0 is the only one accepted; depth 1 is refused in the
    // message test.
    const Value one = output_of("SubbandTree", {scalar(4), scalar(0), row(haar())});
    EXPECT_EQ(one.rows, 1);
    EXPECT_EQ(one.cols, 1);
    EXPECT_EQ(output_of("SubbandRebuild", {scalar(4), row(haar())}).re, Vec{4});
}

// n = 8, D = 3: a basis from three levels rebuilds the signal, the full table four times it.
TEST(PacketGateways, RebuildFromABasisAndFromTheWholeTable) {
    const Vec x = random_values(8, 31);
    const Value h = row(daubechies8());
    const Value table = output_of("SubbandTree", {row(x), scalar(3), h});
    Value basis = zeros(8, 4);
    // Column d starts at offset 8 * d and its blocks hold 8 / 2^d rows. Rows 0-3 come from one
    // block of column 1, rows 4-5 from one of column 2, and rows 6-7 from two of column 3, so each
    // row is covered exactly once, as a basis needs.
    for (int r = 0; r < 4; ++r) basis.re[8 + r] = table.re[8 + r];
    for (int r = 4; r < 6; ++r) basis.re[16 + r] = table.re[16 + r];
    for (int r = 6; r < 8; ++r) basis.re[24 + r] = table.re[24 + r];
    const Value from_basis = output_of("SubbandRebuild", {basis, h});
    const Value from_all = output_of("SubbandRebuild", {table, h});
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(from_basis.re[i], x[i], 1e-13);
        // Each of the D + 1 = 4 columns holds the whole signal in its own basis and the synthesis
        // is linear, so their contributions add up to 4x.
        EXPECT_NEAR(from_all.re[i], 4 * x[i], 1e-13);
    }
}

// A filter with no taps is accepted, not refused: sums over no taps are zero, so columns 1 to 3
// vanish while column 0 still holds the signal.
TEST(PacketGateways, EmptyFilterGivesZeroColumnsBeyondTheSignal) {
    const Vec x = random_values(8, 41);
    Vec want(32, 0.0);
    for (int i = 0; i < 8; ++i) want[i] = x[i];
    EXPECT_EQ(output_of("SubbandTree", {column(x), scalar(3), zeros(0, 0)}).re, want);
}

}  // namespace
