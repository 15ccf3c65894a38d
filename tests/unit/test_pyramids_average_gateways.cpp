// BlockMeanDecompose and BlockMeanRecompose through the embedded host: messages and their
// order, the length rules, parameter conversion, and the levels and degrees they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/call.h"
#include "tests/support/registry.h"

namespace {

using namespace support;
using Vec = std::vector<double>;

// Pins the refusals and the numbers of the block-average pyramid pair. Table tests pass ErrorCase
// rows to error_of and compare the whole message; value tests call output_of and compare the rows
// and re of the returned Value. A signal of n = 3^J samples becomes 2n coefficients, with the
// coarse values in front and the finest details in the second half, and the inverse takes that
// layout back to n samples. The inverse is tried on hand-written coefficients as well as on
// forward output. The last test leaves output_of aside and calls the entry points on raw arrays,
// since only there can the inputs be looked at afterwards.
const double s = std::pow(3.0, 0.5);

// Values 1 to n, so triples have whole-number means: 1, 2, 3 gives 2 and 7, 8, 9 gives 8. That
// keeps the expected coefficients easy to derive by hand.
Vec counting(int n) {
    Vec x(n);
    for (int i = 0; i < n; ++i) x[i] = i + 1;
    return x;
}

TEST(PyramidsAverageGateways, MessagesInTheirOrder) {
    // Nine samples are 3^2, so levels 1 and 2 exist and 3 is the first one refused. The inverse
    // needs twice as many values, hence 18 zeros in wc.
    const Value x9 = row(counting(9));
    const Value wc = row(Vec(18, 0.0));
    const Value one = scalar(1), two = scalar(2);
    // A row holds gateway, inputs, number of outputs asked for, and message. Several rows break
    // two rules at once to fix which is reported: two inputs with no output gives the input
    // message, and L = 3 with D = 1 gives the level message. The expected texts carry the
    // BlockMedian names although the BlockMean gateways are called. For the inverse, 5 values
    // halve to 2, which is no power of three, while 2 values halve to n = 1, which has no level 1.
    const ErrorCase cases[] = {
        {"BlockMeanDecompose", {x9, one}, 1, "BlockMedianDecompose requires three input arguments."},
        {"BlockMeanDecompose", {x9, one}, 0, "BlockMedianDecompose requires three input arguments."},
        {"BlockMeanDecompose", {x9, one, two}, 0, "BlockMedianDecompose requires one output argument."},
        {"BlockMeanDecompose", {x9, one, two}, 2, "BlockMedianDecompose requires one output argument."},
        // The bound on L is tested on the raw value, before the length.
        {"BlockMeanDecompose", {row(counting(10)), scalar(0.5), two}, 1, "In BlockMedianDecompose: L must be >= 1"},
        {"BlockMeanDecompose", {x9, scalar(0), two}, 1, "In BlockMedianDecompose: L must be >= 1"},
        {"BlockMeanDecompose", {x9, scalar(-kInf), two}, 1, "In BlockMedianDecompose: L must be >= 1"},
        {"BlockMeanDecompose", {x9, scalar(kNaN), two}, 1, "In BlockMedianDecompose: L must be >= 1"},
        {"BlockMeanDecompose", {row(counting(10)), one, two}, 1, "BlockMedianDecompose requires triadic length input"},
        {"BlockMeanDecompose", {zeros(0, 0), one, two}, 1, "BlockMedianDecompose requires triadic length input"},
        {"BlockMeanDecompose", {zeros(9, 4), one, two}, 1, "BlockMedianDecompose requires triadic length input"},
        // Levels beyond the signal's and degrees without a rule come after the length.
        {"BlockMeanDecompose", {row(counting(10)), one, scalar(1)}, 1, "BlockMedianDecompose requires triadic length input"},
        {"BlockMeanDecompose", {x9, scalar(3), two}, 1, "In BlockMedianDecompose: L must be <= log3(n)"},
        {"BlockMeanDecompose", {x9, scalar(3), scalar(1)}, 1, "In BlockMedianDecompose: L must be <= log3(n)"},
        {"BlockMeanDecompose", {x9, scalar(kInf), two}, 1, "In BlockMedianDecompose: L must be <= log3(n)"},
        {"BlockMeanDecompose", {x9, scalar(1e300), two}, 1, "In BlockMedianDecompose: L must be <= log3(n)"},
        {"BlockMeanDecompose", {row({5}), one, two}, 1, "In BlockMedianDecompose: L must be <= log3(n)"},
        {"BlockMeanDecompose", {x9, one, scalar(1)}, 1, "In BlockMedianDecompose: D must be 0 or 2"},
        {"BlockMeanDecompose", {x9, one, scalar(3)}, 1, "In BlockMedianDecompose: D must be 0 or 2"},
        {"BlockMeanDecompose", {x9, one, scalar(-1)}, 1, "In BlockMedianDecompose: D must be 0 or 2"},
        {"BlockMeanDecompose", {x9, one, scalar(kNaN)}, 1, "In BlockMedianDecompose: D must be 0 or 2"},
        {"BlockMeanDecompose", {x9, one, scalar(kInf)}, 1, "In BlockMedianDecompose: D must be 0 or 2"},
        {"BlockMeanDecompose", {x9, one, zeros(0, 0)}, 1, "BlockMedianDecompose requires a nonempty degree"},
        {"BlockMeanDecompose", {x9, zeros(1, 0), two}, 1, "BlockMedianDecompose requires a nonempty level"},

        {"BlockMeanRecompose", {wc, one, two, two}, 1, "BlockMedianRecompose requires three input arguments."},
        {"BlockMeanRecompose", {wc, one, two}, 0, "BlockMedianRecompose requires one output argument."},
        {"BlockMeanRecompose", {row(Vec(5, 0.0)), scalar(0.99), two}, 1, "In BlockMedianRecompose: L must be >= 1"},
        {"BlockMeanRecompose", {row(Vec(5, 0.0)), one, two}, 1, "Input WC to BlockMedianRecompose is of incompatible size"},
        {"BlockMeanRecompose", {row({1}), one, two}, 1, "Input WC to BlockMedianRecompose is of incompatible size"},
        {"BlockMeanRecompose", {zeros(0, 0), one, two}, 1, "Input WC to BlockMedianRecompose is of incompatible size"},
        {"BlockMeanRecompose", {wc, scalar(3), two}, 1, "In BlockMedianRecompose: L must be <= log3(n)"},
        {"BlockMeanRecompose", {row({4, 0}), one, two}, 1, "In BlockMedianRecompose: L must be <= log3(n)"},
        {"BlockMeanRecompose", {wc, one, scalar(2.5e9)}, 1, "In BlockMedianRecompose: D must be 0 or 2"},
        {"BlockMeanRecompose", {wc, one, scalar(-kInf)}, 1, "In BlockMedianRecompose: D must be 0 or 2"},
    };
    // The comparison is on the full text, so rewording a message in a gateway means editing this
    // table too.
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

// Shapes whose length rule promises more values than the array holds, and inputs that are
// not full double arrays, end with a message instead of a read outside the data.
TEST(PyramidsAverageGateways, MalformedInputGetsAMessage) {
    // Length, level and degree are all valid here, so only the element class can cause the
    // refusal.
    Value int_signal = row(counting(9));
    int_signal.element = embedded::ElementClass::int32;
    Value sparse_level = scalar(1);
    sparse_level.sparse = true;
    // A 0 x 9 array has nine columns and so meets the triadic rule, yet stores nothing; a 0 x 18
    // one does the same for the inverse after halving. The emptiness check has to stand apart from
    // the length rule.
    const ErrorCase cases[] = {
        {"BlockMeanDecompose", {zeros(0, 9), scalar(1), scalar(2)}, 1, "BlockMedianDecompose requires a nonempty signal"},
        {"BlockMeanDecompose", {int_signal, scalar(1), scalar(2)}, 1, "BlockMedianDecompose requires full double arrays"},
        {"BlockMeanDecompose", {row(counting(9)), sparse_level, scalar(2)}, 1, "BlockMedianDecompose requires full double arrays"},
        {"BlockMeanRecompose", {zeros(0, 18), scalar(1), scalar(2)}, 1, "BlockMedianRecompose requires a nonempty signal"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

TEST(PyramidsAverageGateways, WorkedNineSamples) {
    const Vec x = counting(9);
    // Triple means 2, 5, 8 are scaled by sqrt(3) for the one level between the signal and L = 1.
    // Positions 3 to 8 stay zero, and from position 9 on come the samples minus their own mean: 1
    // - 2, 2 - 2, 3 - 2 gives -1, 0, 1.
    const Vec want_d0 = {2 * s, 5 * s, 8 * s, 0, 0, 0, 0, 0, 0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
    // The samples lie on a line, which degree 2 predicts without error, so the coarse values are
    // all that is left.
    Vec want_d2(18, 0.0);
    want_d2[0] = 2 * s, want_d2[1] = 5 * s, want_d2[2] = 8 * s;
    struct Case {
        int D;
        // A reference, so the vectors must outlive the loop over the cases; both are locals of
        // this test.
        const Vec& want;
    };
    for (const Case& c : {Case{0, want_d0}, Case{2, want_d2}}) {
        const Value WC = output_of("BlockMeanDecompose", {row(x), scalar(1), scalar(c.D)});
        EXPECT_EQ(WC.rows, 1);
        // Exact equality, so the kernel must round as 2 * s does; a tolerance would be needed if
        // its arithmetic were regrouped.
        EXPECT_EQ(WC.re, c.want) << "D " << c.D;
        // The inverse starts from the hand-written coefficients, not from WC, so an error in the
        // forward direction cannot cancel out here.
        const Value y = output_of("BlockMeanRecompose", {row(c.want), scalar(1), scalar(c.D)});
        EXPECT_EQ(y.rows, 1);
        EXPECT_EQ(y.re, x) << "D " << c.D;
    }
}

TEST(PyramidsAverageGateways, LengthRulesAndConversions) {
    const Vec x = counting(9);
    const Vec want = output_of("BlockMeanDecompose", {row(x), scalar(1), scalar(2)}).re;
    // Column and row vectors alike; a 3 x 9 matrix has n = 9 and uses its first nine values.
    EXPECT_EQ(output_of("BlockMeanDecompose", {column(x), scalar(1), scalar(2)}).re, want);
    Vec stored = x;
    // The 18 added values differ from the signal, so reading past the ninth one would change the
    // result.
    stored.resize(27, 100.0);
    EXPECT_EQ(output_of("BlockMeanDecompose", {matrix(3, 9, stored), scalar(1), scalar(2)}).re, want);
    // L and D are truncated toward zero: 1.9 is 1, 2.7 is 2, -0.5 is 0.
    EXPECT_EQ(output_of("BlockMeanDecompose", {row(x), scalar(1.9), scalar(2.7)}).re, want);
    const Vec want_d0 = output_of("BlockMeanDecompose", {row(x), scalar(1), scalar(0)}).re;
    // Rounding down would turn -0.5 into -1, which is a refused degree; truncation gives 0.
    EXPECT_EQ(output_of("BlockMeanDecompose", {row(x), scalar(1), scalar(-0.5)}).re, want_d0);

    // The inverse halves the length and ignores an odd last value: 7 values are n = 3.
    const Value y = output_of("BlockMeanRecompose", {column({3, 4, 5, 6, 7, 8, 99}), scalar(1.5), scalar(0)});
    // The input was a column, but the result is a row.
    EXPECT_EQ(y.rows, 1);
    // With n = 3 and L = 1 there is no finer level, so the first three values come back as they
    // are and 6, 7, 8 play no part.
    EXPECT_EQ(y.re, (Vec{3, 4, 5}));
    Vec wc = want;
    // Nineteen values still halve to 9. Had the NaN entered the result, the comparison below would
    // fail, as NaN equals nothing.
    wc.push_back(kNaN);
    EXPECT_EQ(output_of("BlockMeanRecompose", {row(wc), scalar(1), scalar(2)}).re, x);
}

TEST(PyramidsAverageGateways, CoarsestLevelAtTheTopKeepsTheSignal) {
    const Vec x = random_values(27, 3);
    // At L = J = 3 no level is split off: the scale factor is 1, the 27 samples lead unchanged,
    // and the 27 places for details stay zero. That is why exact equality is fair in both
    // directions.
    Vec want = x;
    want.resize(54, 0.0);
    for (double D : {0.0, 2.0}) {
        const Value WC = output_of("BlockMeanDecompose", {row(x), scalar(3), scalar(D)});
        EXPECT_EQ(WC.re, want);
        EXPECT_EQ(output_of("BlockMeanRecompose", {WC, scalar(3), scalar(D)}).re, x);
    }
}

TEST(PyramidsAverageGateways, RoundTripAtEveryLevel) {
    for (int J = 1; J <= 6; ++J) {
        // Lengths run from 3 to 729.
        const int n = static_cast<int>(std::pow(3.0, J));
        const Value x = column(random_values(n, 40 + J));
        for (int L = 1; L <= J; ++L)
            for (double D : {0.0, 2.0}) {
                const Value WC = output_of("BlockMeanDecompose", {x, scalar(L), scalar(D)});
                const Value y = output_of("BlockMeanRecompose", {WC, scalar(L), scalar(D)});
                // Must stop the test on a mismatch, because the loop below indexes both vectors up
                // to n.
                ASSERT_EQ(y.re.size(), x.re.size());
                // Scaling by sqrt(3) and back rounds, so the match is close rather than exact.
                for (int i = 0; i < n; ++i) ASSERT_NEAR(y.re[i], x.re[i], 1e-12) << J << " " << L << " " << D;
            }
    }
}

// The forward gateway hands the caller's own data to the kernel, so look at that very array.
TEST(PyramidsAverageGateways, LeavesTheCallersArraysUnchanged) {
    const Vec x = random_values(81, 5);
    mxArray* args[3] = {mxCreateDoubleMatrix_700(81, 1, 0), mxCreateDoubleMatrix_700(1, 1, 0),
                        mxCreateDoubleMatrix_700(1, 1, 0)};
    std::copy(x.begin(), x.end(), mxGetPr(args[0]));
    mxGetPr(args[1])[0] = 1;
    mxGetPr(args[2])[0] = 2;
    // A separate array is needed because C++ does not convert mxArray** to const mxArray**
    // implicitly. It holds the same pointers and owns nothing.
    const mxArray* inputs[3] = {args[0], args[1], args[2]};
    mxArray* WC = nullptr;
    entry("BlockMeanDecompose")(1, &WC, 3, inputs);
    EXPECT_EQ(Vec(mxGetPr(args[0]), mxGetPr(args[0]) + 81), x);

    // Snapshot of the 2 * 81 coefficients, taken before the inverse gets to see them.
    const Vec wc(mxGetPr(WC), mxGetPr(WC) + 162);
    // Level and degree stay in places 1 and 2 for the second call.
    inputs[0] = WC;
    mxArray* y = nullptr;
    entry("BlockMeanRecompose")(1, &y, 3, inputs);
    EXPECT_EQ(Vec(mxGetPr(WC), mxGetPr(WC) + 162), wc);
    // The test owns the arrays it created and the two the gateways returned; each is released
    // once, through args, WC and y and not through inputs.
    for (mxArray* a : {args[0], args[1], args[2], WC, y}) mxDestroyArray(a);
}

}  // namespace
