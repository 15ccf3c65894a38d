// StationaryDecompose and StationaryRecompose through the embedded host: messages and
// their order, the depth taken from the level or the shape, and the plumbing to the kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernels/periodic/filters.h"
#include "kernels/stationary/stationary.h"
#include "tests/support/call.h"
#include "tests/support/filters.h"

namespace {

using namespace support;
using Vec = std::vector<double>;


TEST(StationaryGateways, MessagesInTheirOrder) {
    const Value h = row(haar());
    const Value x8 = row(random_values(8, 1));
    const Value x6 = row(random_values(6, 2));
    // Several inputs break two rules at once and so fix which check comes first: six samples with
    // level -5 must report the length, not the level. The depth is D = log2(n) - level, so for
    // eight samples level -1 gives D = 4, which is too deep, and level 4 gives D = -1. Levels are
    // rounded first: -0.6 counts as -1 and 3.5 as 4. Infinity and 3e10 do not fit an int and must
    // still end in the matching message. For StationaryRecompose the depth is the column count
    // less one, so an 8 by 5 table means D = 4 and an 8 by 0 table D = -1.
    const ErrorCase cases[] = {
        {"StationaryDecompose", {x8, scalar(1)}, 1, "StationaryDecompose requires three input arguments."},
        {"StationaryDecompose", {x8, scalar(1), h, h}, 0, "StationaryDecompose requires three input arguments."},
        {"StationaryDecompose", {x8, scalar(1), h}, 0, "StationaryDecompose requires one output argument."},
        {"StationaryDecompose", {x8, scalar(1), h}, 2, "StationaryDecompose requires one output argument."},
        {"StationaryDecompose", {x6, scalar(1), h}, 1, "StationaryDecompose requires dyadic length"},
        {"StationaryDecompose", {x6, scalar(-5), h}, 1, "StationaryDecompose requires dyadic length"},
        {"StationaryDecompose", {zeros(0, 0), scalar(0), h}, 1, "StationaryDecompose requires dyadic length"},
        {"StationaryDecompose", {zeros(6, 8), scalar(0), h}, 1, "StationaryDecompose requires dyadic length"},
        {"StationaryDecompose", {x8, scalar(-1), h}, 1, "StationaryTable requires D < log_2(n)"},
        {"StationaryDecompose", {x8, scalar(-0.6), h}, 1, "StationaryTable requires D < log_2(n)"},
        {"StationaryDecompose", {x8, scalar(-kInf), h}, 1, "StationaryTable requires D < log_2(n)"},
        {"StationaryDecompose", {x8, scalar(4), h}, 1, "StationaryTable requires D >= 0"},
        {"StationaryDecompose", {x8, scalar(3.5), h}, 1, "StationaryTable requires D >= 0"},
        {"StationaryDecompose", {x8, scalar(3e10), h}, 1, "StationaryTable requires D >= 0"},
        {"StationaryDecompose", {scalar(2), scalar(1), h}, 1, "StationaryTable requires D >= 0"},
        {"StationaryRecompose", {zeros(8, 2)}, 1, "StationaryRecompose requires two input arguments."},
        {"StationaryRecompose", {zeros(8, 2), h}, 0, "StationaryRecompose requires one output argument."},
        {"StationaryRecompose", {zeros(6, 2), h}, 1, "StationaryRecompose requires dyadic length"},
        {"StationaryRecompose", {zeros(6, 100), h}, 1, "StationaryRecompose requires dyadic length"},
        {"StationaryRecompose", {zeros(0, 3), h}, 1, "StationaryRecompose requires dyadic length"},
        {"StationaryRecompose", {zeros(1, 8), h}, 1, "StationaryRecompose requires D <= log_2(n)"},
        {"StationaryRecompose", {zeros(8, 5), h}, 1, "StationaryRecompose requires D <= log_2(n)"},
        {"StationaryRecompose", {zeros(8, 0), h}, 1, "StationaryRecompose requires D >= 0"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

// Inputs that would make a gateway read outside its data end with a message instead.
TEST(StationaryGateways, MalformedInputGetsAMessage) {
    using embedded::ElementClass;
    const Value h = row(haar());
    const Value x8 = row(random_values(8, 3));
    // An 8 by 0 array has a dyadic row count but no values, so the length check alone would let it
    // through. Each argument in turn is given a class other than double. NaN rounds to no level,
    // so it has its own message.
    const ErrorCase cases[] = {
        {"StationaryDecompose", {zeros(8, 0), scalar(1), h}, 1, "StationaryDecompose requires a nonempty signal"},
        {"StationaryDecompose", {of_class(x8, ElementClass::single), scalar(1), h}, 1,
         "StationaryDecompose requires full double arrays"},
        {"StationaryDecompose", {x8, of_class(scalar(1), ElementClass::int8), h}, 1,
         "StationaryDecompose requires full double arrays"},
        {"StationaryDecompose", {x8, scalar(1), of_class(h, ElementClass::char_)}, 1,
         "StationaryDecompose requires full double arrays"},
        {"StationaryDecompose", {x8, zeros(1, 0), h}, 1, "StationaryDecompose requires a nonempty level"},
        {"StationaryDecompose", {x8, scalar(kNaN), h}, 1, "StationaryDecompose requires a numeric level"},
        {"StationaryRecompose", {of_class(zeros(8, 2), ElementClass::logical), h}, 1,
         "StationaryRecompose requires full double arrays"},
        {"StationaryRecompose", {zeros(8, 2), of_class(h, ElementClass::uint16)}, 1,
         "StationaryRecompose requires full double arrays"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

// The gateway hands the kernel the signal's first column, the high-pass filter first.
TEST(StationaryGateways, TablesAreTheKernelsWithTheDepthFromTheLevel) {
    // The 24 values become an 8 by 3 matrix, stored by columns. The direct kernel calls read only
    // the first eight, so the results agree only if the gateway ignores the other two columns.
    const Vec h = random_values(5, 10), x = random_values(24, 11);
    Vec g(5);
    periodic::mirrorfilt(h.data(), g.data(), 5);
    struct Case {
        double level;
        int D;
    };
    // With eight samples D is 3 less the rounded level: 1.5 goes to 2 and gives D = 1, 2.4999 also
    // goes to 2, and -0.5 goes to 0 and gives the full depth 3.
    for (const Case& c : {Case{1, 2}, Case{1.5, 1}, Case{2.4999, 1}, Case{-0.5, 3}, Case{0, 3}, Case{3, 0}}) {
        Vec table(8 * (c.D + 1)), scratch(48);
        stationary::tiwt(x.data(), 8, c.D, g.data(), h.data(), 5, table.data(), scratch.data());
        const Value got = output_of("StationaryDecompose", {matrix(8, 3, x), scalar(c.level), row(h)});
        EXPECT_EQ(got.rows, 8);
        EXPECT_EQ(got.cols, c.D + 1);
        // Exact equality is right here, because both sides should come from the same kernel on the
        // same numbers.
        EXPECT_EQ(got.re, table) << "level " << c.level;

        Vec back(8);
        stationary::tiwtsynthesis(back.data(), 8, c.D, g.data(), h.data(), 5, table.data(), scratch.data());
        // No depth is passed: the gateway has to take it from the D + 1 columns of the table. The
        // filter is a column here and was a row above, so both shapes must work.
        const Value rebuilt = output_of("StationaryRecompose", {got, matrix(5, 1, h)});
        // The rebuilt signal comes back as a row, although the signal given to StationaryDecompose
        // was a matrix column.
        EXPECT_EQ(rebuilt.rows, 1);
        EXPECT_EQ(rebuilt.cols, 8);
        EXPECT_EQ(rebuilt.re, back) << "level " << c.level;
    }
}

TEST(StationaryGateways, LevelJGivesTheSignalAsAColumnAndBack) {
    const Vec x = random_values(8, 21);
    for (const Value& input : {row(x), column(x)}) {
        // Eight samples have log2(n) = 3, so level 3 means depth 0: no filter is applied and the
        // one column must equal the input exactly, whether that was a row or a column.
        const Value table = output_of("StationaryDecompose", {input, scalar(3), row(daubechies4())});
        EXPECT_EQ(table.rows, 8);
        EXPECT_EQ(table.cols, 1);
        EXPECT_EQ(table.re, x);
    }
    const Value back = output_of("StationaryRecompose", {column(x), row(daubechies4())});
    EXPECT_EQ(back.rows, 1);
    EXPECT_EQ(back.re, x);
    // A single sample has log2(n) = 0, so level 0 is the only one allowed and both directions
    // return the value unchanged.
    EXPECT_EQ(output_of("StationaryDecompose", {scalar(4), scalar(0), row(haar())}).re, Vec{4});
    EXPECT_EQ(output_of("StationaryRecompose", {scalar(4), row(haar())}).re, Vec{4});
}

TEST(StationaryGateways, RoundTripAtEveryLevel) {
    const Vec x = random_values(32, 31);
    for (const Vec& h : {haar(), daubechies4(), daubechies8()}) {
        // 32 is 2 to the 5th, so L = 0 gives the deepest table, six columns, and L = 5 a plain
        // copy in one column.
        for (int L = 0; L <= 5; ++L) {
            const Value table = output_of("StationaryDecompose", {column(x), scalar(L), row(h)});
            const Value back = output_of("StationaryRecompose", {table, row(h)});
            // Stops before the loop below can index past a result that is too short.
            ASSERT_EQ(back.re.size(), x.size());
            // Filtering and rebuilding both round, so unlike the depth 0 case this comparison
            // needs a tolerance.
            for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(back.re[i], x[i], 1e-12) << "m " << h.size() << " L " << L;
        }
    }
}

TEST(StationaryGateways, EmptyFilterGivesZerosWhereverItIsApplied) {
    const Vec x = random_values(8, 41);
    // Level 1 of eight samples gives D = 2, so the table has 8 * 3 = 24 values. A filter with no
    // taps leaves every sum empty, hence zero. At depth 0 no filter is applied, so the signal
    // would come back instead of zeros.
    EXPECT_EQ(output_of("StationaryDecompose", {row(x), scalar(1), zeros(0, 0)}).re, Vec(24, 0.0));
    // The table holds random values, so the zeros must come from the empty filter and not from the
    // input. The filter is 1 by 0 here and 0 by 0 above: both shapes count as empty.
    EXPECT_EQ(output_of("StationaryRecompose", {matrix(8, 3, random_values(24, 42)), zeros(1, 0)}).re, Vec(8, 0.0));
}

}  // namespace
