// The eight periodic plug-ins through the embedded host: messages and their order,
// shapes, parameter conversion and the checks that keep malformed input out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/call.h"
#include "tests/support/filters.h"

namespace {

using namespace support;
using Vec = std::vector<double>;


// Rows with two things wrong fix the order of the checks: two inputs with no output asked for
// complain of the inputs, and a length of 6 with an empty level complains of the length.
TEST(PeriodicGateways, MessagesInTheirOrder) {
    const Value h = row(haar());
    const Value x4 = row({1, 2, 3, 4});
    // The length of a row is its number of columns, that of a matrix its number of rows: 6 x 8 is
    // refused although 8 is a power of two. In the 2-D pair squareness is tested before the dyadic
    // side, so 1 x 4 fails as not square, while 0 x 0 passes as square and fails on its side.
    const ErrorCase cases[] = {
        {"CircDecompose", {x4, scalar(0)}, 1, "CircDecompose requires three input arguments."},
        {"CircDecompose", {x4, scalar(0)}, 0, "CircDecompose requires three input arguments."},
        {"CircDecompose", {x4, scalar(0), h}, 0, "CircDecompose requires one output argument."},
        {"CircDecompose", {x4, scalar(0), h}, 2, "CircDecompose requires one output argument."},
        {"CircDecompose", {row({1, 2, 3, 4, 5, 6}), scalar(0), h}, 1, "CircDecompose requires dyadic length"},
        {"CircDecompose", {zeros(6, 8), scalar(0), h}, 1, "CircDecompose requires dyadic length"},
        {"CircDecompose", {zeros(0, 0), scalar(0), h}, 1, "CircDecompose requires dyadic length"},
        {"CircDecompose", {row({1, 2, 3, 4, 5, 6}), zeros(0, 0), h}, 1, "CircDecompose requires dyadic length"},
        {"CircRecompose", {x4}, 1, "CircRecompose requires three input arguments."},
        {"CircRecompose", {x4, scalar(0), h}, 0, "CircRecompose requires one output argument."},
        {"CircRecompose", {row({1, 2, 3}), scalar(0), h}, 1, "CircRecompose requires dyadic length"},
        {"LowpassDecimate", {x4}, 1, "LowpassDecimate requires two input arguments."},
        {"LowpassDecimate", {x4, h}, 0, "LowpassDecimate requires one output argument."},
        {"LowpassDecimate", {row({1, 2, 3, 4, 5, 6}), h}, 1, "LowpassDecimate requires dyadic length"},
        {"HighpassDecimate", {x4, h, h}, 1, "HighpassDecimate requires two input arguments."},
        {"HighpassDecimate", {x4, h}, 2, "HighpassDecimate requires one output argument."},
        {"HighpassDecimate", {zeros(1, 0), h}, 1, "HighpassDecimate requires dyadic length"},
        {"LowpassExpand", {}, 1, "LowpassExpand requires two input arguments."},
        {"LowpassExpand", {x4, h}, 0, "LowpassExpand requires one output argument."},
        {"LowpassExpand", {row({1, 2, 3}), h}, 1, "LowpassExpand requires dyadic length"},
        {"HighpassExpand", {x4}, 1, "HighpassExpand requires two input arguments."},
        {"HighpassExpand", {x4, h}, 0, "HighpassExpand requires one output argument."},
        {"HighpassExpand", {row({1, 2, 3, 4, 5, 6, 7}), h}, 1, "HighpassExpand requires dyadic length"},
        {"CircDecompose2D", {zeros(4, 4), scalar(0)}, 1, "CircDecompose2D requires 3 input arguments."},
        {"CircDecompose2D", {zeros(4, 4), scalar(0), h}, 0, "CircDecompose2D requires one output argument."},
        {"CircDecompose2D", {zeros(4, 8), scalar(0), h}, 1, "CircDecompose2D requires a square array"},
        {"CircDecompose2D", {x4, scalar(0), h}, 1, "CircDecompose2D requires a square array"},
        {"CircDecompose2D", {zeros(6, 6), scalar(0), h}, 1, "CircDecompose2D requires dyadic length sides"},
        {"CircDecompose2D", {zeros(0, 0), scalar(0), h}, 1, "CircDecompose2D requires dyadic length sides"},
        {"CircRecompose2D", {zeros(4, 4)}, 1, "CircRecompose2D requires 3 input arguments."},
        {"CircRecompose2D", {zeros(4, 4), scalar(0), h}, 2, "CircRecompose2D requires one output argument."},
        {"CircRecompose2D", {zeros(2, 4), scalar(0), h}, 1, "CircRecompose2D requires a square array"},
        {"CircRecompose2D", {zeros(6, 6), scalar(0), h}, 1, "CircRecompose2D requires dyadic length sides"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

// Inputs that would make a gateway read outside its data end with a message instead.
TEST(PeriodicGateways, MalformedInputGetsAMessage) {
    using embedded::ElementClass;
    const Value h = row(haar());
    const Value x4 = row({1, 2, 3, 4});
    // A NaN level has no integer to round to and is refused, unlike the infinities, which
    // saturate. An 8 x 0 signal has a dyadic length but no first column for a single-level
    // operator to read. The 2^31 x 0 matrix needs no storage, so it tests the length alone: a
    // power of two, yet one more than a 32-bit int can hold.
    const ErrorCase cases[] = {
        {"CircDecompose", {of_class(x4, ElementClass::single), scalar(0), h}, 1, "CircDecompose requires full double arrays"},
        {"CircDecompose", {sparse(x4), scalar(0), h}, 1, "CircDecompose requires full double arrays"},
        {"CircDecompose", {x4, of_class(scalar(1), ElementClass::int32), h}, 1, "CircDecompose requires full double arrays"},
        {"CircDecompose", {x4, scalar(0), of_class(h, ElementClass::char_)}, 1, "CircDecompose requires full double arrays"},
        // integer arrays made from values outside every integer range
        {"CircDecompose", {of_class(row({1e300, -1e300, kNaN, 4}), ElementClass::int16), scalar(0), h}, 1,
         "CircDecompose requires full double arrays"},
        {"CircDecompose", {x4, zeros(0, 3), h}, 1, "CircDecompose requires a nonempty level"},
        {"CircDecompose", {x4, scalar(kNaN), h}, 1, "CircDecompose requires a numeric level"},
        {"CircRecompose2D", {zeros(4, 4), scalar(kNaN), h}, 1, "CircRecompose2D requires a numeric level"},
        {"LowpassDecimate", {zeros(8, 0), h}, 1, "LowpassDecimate requires a nonempty signal"},
        {"HighpassExpand", {zeros(4, 0), h}, 1, "HighpassExpand requires a nonempty signal"},
        {"LowpassExpand", {x4, of_class(h, ElementClass::logical)}, 1, "LowpassExpand requires full double arrays"},
        {"CircDecompose", {zeros(1LL << 31, 0), scalar(0), h}, 1, "CircDecompose requires dyadic length"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

TEST(PeriodicGateways, ComplexInputIsReadByItsRealPart) {
    Value x = row({1, 2, 3, 4});
    // Any use of these nines would show: the result must equal that of the real signal exactly and
    // carry no imaginary part.
    x.im = {9, 9, 9, 9};
    const Value y = output_of("CircDecompose", {x, scalar(0), row(haar())});
    EXPECT_TRUE(y.im.empty());
    EXPECT_EQ(y.re, output_of("CircDecompose", {row({1, 2, 3, 4}), scalar(0), row(haar())}).re);
}

TEST(PeriodicGateways, WorkedValuesAndShapes) {
    const Value h = row(haar());
    const Value y = output_of("CircDecompose", {row({1, 2, 3, 4}), scalar(0), h});
    EXPECT_EQ(y.rows, 1);
    ASSERT_EQ(y.cols, 4);
    // Coarsest values come first. Step one turns (1, 2, 3, 4) into sums (3, 7)/sqrt(2) and
    // differences (1, 1)/sqrt(2), the last two entries. Step two turns the sums into (3 + 7)/2 = 5
    // and (7 - 3)/2 = 2.
    const Vec want = {5, 2, kInvRoot2, kInvRoot2};
    // Compared with a tolerance because the taps 1/sqrt(2) are rounded, so 5 and 2 need not come
    // out exact.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(y.re[i], want[i], 1e-15);
    const Value back = output_of("CircRecompose", {y, scalar(0), h});
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back.re[i], i + 1.0, 1e-15);

    const Value y8 = output_of("CircDecompose", {column({1, 2, 3, 4, 5, 6, 7, 8}), scalar(1), h});
    EXPECT_EQ(y8.rows, 8);
    EXPECT_EQ(y8.cols, 1);
    // Level 1 stops with 2^1 = 2 coarse values, after two steps instead of three. The pair sums 3,
    // 7, 11, 15 over sqrt(2) give 10/2 = 5 and 26/2 = 13, with differences 4/2 = 2 twice; the four
    // finest differences stay at 1/sqrt(2).
    const Vec want8 = {5, 13, 2, 2, kInvRoot2, kInvRoot2, kInvRoot2, kInvRoot2};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(y8.re[i], want8[i], 1e-14);

    // A matrix is transformed column by column.
    const Vec data = random_values(24, 3);
    const Value m = output_of("CircDecompose", {matrix(8, 3, data), scalar(0), row(daubechies4())});
    EXPECT_EQ(m.rows, 8);
    EXPECT_EQ(m.cols, 3);
    for (int c = 0; c < 3; ++c) {
        const Value one = output_of("CircDecompose", {column(Vec(data.begin() + 8 * c, data.begin() + 8 * c + 8)),
                                                      scalar(0), row(daubechies4())});
        // Storage is column by column, so column c of the matrix is the run of 8 values from 8 *
        // c. Equality is exact: the neighbouring columns must not change even the last digit.
        EXPECT_EQ(Vec(m.re.begin() + 8 * c, m.re.begin() + 8 * c + 8), one.re);
    }
    // An 8 x 0 matrix holds no signals and gives none back.
    const Value none = output_of("CircDecompose", {zeros(8, 0), scalar(0), h});
    EXPECT_EQ(none.rows, 8);
    EXPECT_EQ(none.cols, 0);
}

TEST(PeriodicGateways, LevelIsRoundedHalfUpAndSaturates) {
    const Value h = row(daubechies4());
    const Value x = row(random_values(8, 11));
    // Runs the same signal at a given level. Its length is 8 = 2^3, so level 3 and above leave no
    // step to do, and level 0 is the full depth.
    auto at = [&](double level) { return output_of("CircDecompose", {x, scalar(level), h}).re; };
    EXPECT_EQ(at(1.5), at(2));
    EXPECT_EQ(at(0.49), at(0));
    // Halves go up, also below zero: -0.5 becomes 0, just as 1.5 becomes 2.
    EXPECT_EQ(at(-0.5), at(0));
    EXPECT_EQ(at(-0.6), at(-1));
    // Levels below 0 act as 0, since the signal cannot be halved beyond a single value.
    EXPECT_EQ(at(-3), at(0));
    EXPECT_EQ(at(-kInf), at(0));
    EXPECT_EQ(at(7), x.re);
    // 3e10 does not fit a 32-bit int. It has to end up as a large level, which returns the input
    // unchanged, and not wrap round to some small or negative one.
    EXPECT_EQ(at(3e10), x.re);
    EXPECT_EQ(at(kInf), x.re);
    const Value y = output_of("CircDecompose", {x, scalar(0), h});
    // The inverse must treat out-of-range levels in the same way, or a pair of calls given the
    // same extreme level would not undo each other.
    EXPECT_EQ(output_of("CircRecompose", {y, scalar(-3e10), h}).re, output_of("CircRecompose", {y, scalar(0), h}).re);
    EXPECT_EQ(output_of("CircRecompose", {y, scalar(kInf), h}).re, y.re);
}

TEST(PeriodicGateways, SingleLevelOperators) {
    const Value h = row(haar());
    const Value x = row({1, 2, 3, 4});
    const Value lo = output_of("LowpassDecimate", {x, h});
    const Value hi = output_of("HighpassDecimate", {x, h});
    ASSERT_EQ(lo.cols, 2);
    // The pair sums are 1 + 2 = 3 and 3 + 4 = 7, the pair differences 1 and 1, each times
    // 1/sqrt(2).
    EXPECT_NEAR(lo.re[0], 3 * kInvRoot2, 1e-15);
    EXPECT_NEAR(lo.re[1], 7 * kInvRoot2, 1e-15);
    EXPECT_NEAR(hi.re[0], kInvRoot2, 1e-15);
    EXPECT_NEAR(hi.re[1], kInvRoot2, 1e-15);
    const Value a = output_of("LowpassExpand", {lo, h}), b = output_of("HighpassExpand", {hi, h});
    ASSERT_EQ(a.cols, 4);
    // The two expansions add up to the signal. For the first pair the low part gives 1.5 and 1.5
    // and the high part -0.5 and 0.5, which makes 1 and 2.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a.re[i] + b.re[i], i + 1.0, 1e-14);

    // Orientation follows the input; a matrix contributes its first column only.
    const Value col8 = column({1, 2, 3, 4, 5, 6, 7, 8});
    const Value c = output_of("LowpassDecimate", {col8, h});
    EXPECT_EQ(c.rows, 4);
    EXPECT_EQ(c.cols, 1);
    EXPECT_EQ(c.re, output_of("LowpassDecimate", {row(col8.re), h}).re);
    // Columns two and three stay constant at 100, and their Haar differences are 0. The first
    // column's are 1/sqrt(2), so the result shows which column was read.
    Vec data(24, 100.0);
    for (int i = 0; i < 8; ++i) data[i] = i + 1;
    const Value first = output_of("HighpassDecimate", {matrix(8, 3, data), h});
    EXPECT_EQ(first.rows, 4);
    EXPECT_EQ(first.cols, 1);
    EXPECT_EQ(first.re, output_of("HighpassDecimate", {col8, h}).re);
    // Expansion doubles the length, 8 to 16, and keeps the column a column.
    const Value e = output_of("HighpassExpand", {col8, h});
    EXPECT_EQ(e.rows, 16);
    EXPECT_EQ(e.cols, 1);

    // A 1 x 1 input is a row of one value.
    const Value none = output_of("LowpassDecimate", {scalar(3), h});
    // Half of one value is none, and the result is still a row: 1 x 0, not 0 x 1.
    EXPECT_EQ(none.rows, 1);
    EXPECT_EQ(none.cols, 0);
    const Value two = output_of("LowpassExpand", {scalar(3), h});
    EXPECT_EQ(two.rows, 1);
    EXPECT_EQ(two.cols, 2);

    // One step of CircDecompose is the two decimations side by side.
    const Value x8 = row(random_values(8, 5));
    // Level 2 on 8 values leaves 2^2 = 4 coarse ones, so exactly one step runs: the low half lands
    // first and the high half after it.
    const Value step = output_of("CircDecompose", {x8, scalar(2), row(daubechies4())});
    Vec joined = output_of("LowpassDecimate", {x8, row(daubechies4())}).re;
    const Vec high = output_of("HighpassDecimate", {x8, row(daubechies4())}).re;
    joined.insert(joined.end(), high.begin(), high.end());
    EXPECT_EQ(step.re, joined);
}

TEST(PeriodicGateways, TwoDimensionalPair) {
    const Value h = row(haar());
    const Value y = output_of("CircDecompose2D", {matrix(2, 2, {1, 3, 2, 4}), scalar(0), h});
    // The input is ((1, 2), (3, 4)) stored by columns. In the same order the result is half the
    // total, 10/2 = 5; lower row minus upper, (7 - 3)/2 = 2; right column minus left, (6 - 4)/2 =
    // 1; and the diagonal difference, (1 - 2 - 3 + 4)/2 = 0.
    const Vec want = {5, 2, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(y.re[i], want[i], 1e-14);
    const Value back = output_of("CircRecompose2D", {y, scalar(0), h});
    const Vec image = {1, 3, 2, 4};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back.re[i], image[i], 1e-14);
    // A 1 x 1 image has side 2^0 and no step to run, so its value comes back exactly.
    EXPECT_EQ(output_of("CircDecompose2D", {scalar(4), scalar(0), h}).re, Vec{4});

    const Value x = matrix(8, 8, random_values(64, 9));
    const Value d8 = row(daubechies8());
    EXPECT_EQ(output_of("CircDecompose2D", {x, scalar(-2), d8}).re, output_of("CircDecompose2D", {x, scalar(0), d8}).re);
    // Side 8 is 2^3, so level 3 runs no step and the image is returned without rounding.
    EXPECT_EQ(output_of("CircDecompose2D", {x, scalar(3), d8}).re, x.re);
    // Level 1 takes the side from 8 to 4 to 2. The second step works on lines of 4 with a longer
    // filter, so the rebuild also covers filters that wrap round.
    const Value c = output_of("CircDecompose2D", {x, scalar(1), d8});
    const Value r = output_of("CircRecompose2D", {c, scalar(1), d8});
    for (int i = 0; i < 64; ++i) EXPECT_NEAR(r.re[i], x.re[i], 1e-12);
}

TEST(PeriodicGateways, EmptyFilterGivesZeros) {
    const Value x = row({1, 2, 3, 4});
    // With no taps each output is an empty sum, which is 0. An empty filter is thus valid input,
    // unlike an empty level.
    EXPECT_EQ(output_of("CircDecompose", {x, scalar(0), zeros(0, 0)}).re, Vec(4, 0.0));
    // Level 2 is already the full length of 4 values, so no filtering happens and the signal
    // survives the empty filter.
    EXPECT_EQ(output_of("CircDecompose", {x, scalar(2), zeros(0, 0)}).re, x.re);
    // The output length comes from the signal alone: 4 values still give 2.
    EXPECT_EQ(output_of("HighpassDecimate", {x, zeros(1, 0)}).re, Vec(2, 0.0));
}

}  // namespace
