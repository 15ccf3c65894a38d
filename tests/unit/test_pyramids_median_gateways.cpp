// NonlinearSubdivide, LinearSubdivide, BlockMedianDecompose and BlockMedianRecompose
// through the embedded host: messages and their order, the length rules, parameter
// conversion, the levels, degrees and short sequences they refuse, and the caller's arrays.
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

// Drives the median gateways by the same two routes, error_of for refusals and output_of for
// values, with direct entry calls where the caller's memory is inspected. The pyramid pair maps n
// = 3^J samples to 2n coefficients and back, while the two subdivision gateways turn n values into
// 3n finer ones. They differ in strictness: the pyramids refuse a degree other than 0 or 2,
// whereas subdivision answers it with zeros and refuses only NaN or a missing degree. Expected
// numbers are worked by hand and compared exactly where no rounding is expected, otherwise within
// a small tolerance.
const double s = std::pow(3.0, 0.5);

TEST(PyramidsMedianGateways, PyramidMessagesInTheirOrder) {
    const Value x9 = row({1, 2, 9, 4, 5, 6, 7, 8, 0});
    // Ten is not a power of three, so pairing this signal with a second bad argument shows which
    // check runs first: L = 0.5 wins over the length, and the length wins over D = 1.
    const Value x10 = row(Vec(10, 1.0));
    const Value wc = row(Vec(18, 0.0));
    const Value one = scalar(1), two = scalar(2);
    // The large levels, infinity and 4294967296 (2^32), do not fit a 32-bit int, so they must be
    // refused as doubles; wrapped to 32 bits, 2^32 would become 0. The degrees 2.5e9 and infinity
    // ask the same of D. A lone sample has n = 1 = 3^0 and therefore no level 1, and a WC of two
    // values halves to that same case.
    const ErrorCase cases[] = {
        {"BlockMedianDecompose", {x9, one}, 1, "BlockMedianDecompose requires three input arguments."},
        {"BlockMedianDecompose", {x9, one, two, two}, 0, "BlockMedianDecompose requires three input arguments."},
        {"BlockMedianDecompose", {x9, one, two}, 0, "BlockMedianDecompose requires one output argument."},
        {"BlockMedianDecompose", {x9, one, two}, 2, "BlockMedianDecompose requires one output argument."},
        // The bound on L is tested on the raw value, before the length.
        {"BlockMedianDecompose", {x10, scalar(0.5), two}, 1, "In BlockMedianDecompose: L must be >= 1"},
        {"BlockMedianDecompose", {x9, scalar(kNaN), two}, 1, "In BlockMedianDecompose: L must be >= 1"},
        {"BlockMedianDecompose", {x9, scalar(-kInf), two}, 1, "In BlockMedianDecompose: L must be >= 1"},
        {"BlockMedianDecompose", {x10, one, scalar(1)}, 1, "BlockMedianDecompose requires triadic length input"},
        {"BlockMedianDecompose", {zeros(0, 0), one, two}, 1, "BlockMedianDecompose requires triadic length input"},
        {"BlockMedianDecompose", {zeros(9, 4), one, two}, 1, "BlockMedianDecompose requires triadic length input"},
        // Levels beyond the signal's and degrees without a rule come after the length.
        {"BlockMedianDecompose", {x9, scalar(3), scalar(1)}, 1, "In BlockMedianDecompose: L must be <= log3(n)"},
        {"BlockMedianDecompose", {x9, scalar(kInf), two}, 1, "In BlockMedianDecompose: L must be <= log3(n)"},
        {"BlockMedianDecompose", {x9, scalar(4294967296.0), two}, 1, "In BlockMedianDecompose: L must be <= log3(n)"},
        {"BlockMedianDecompose", {row({5}), one, two}, 1, "In BlockMedianDecompose: L must be <= log3(n)"},
        {"BlockMedianDecompose", {x9, one, scalar(1)}, 1, "In BlockMedianDecompose: D must be 0 or 2"},
        {"BlockMedianDecompose", {x9, one, scalar(-1)}, 1, "In BlockMedianDecompose: D must be 0 or 2"},
        {"BlockMedianDecompose", {x9, one, scalar(3)}, 1, "In BlockMedianDecompose: D must be 0 or 2"},
        {"BlockMedianDecompose", {x9, one, scalar(kNaN)}, 1, "In BlockMedianDecompose: D must be 0 or 2"},
        {"BlockMedianDecompose", {x9, one, zeros(0, 0)}, 1, "BlockMedianDecompose requires a nonempty degree"},
        {"BlockMedianDecompose", {x9, zeros(1, 0), two}, 1, "BlockMedianDecompose requires a nonempty level"},

        {"BlockMedianRecompose", {wc, one}, 1, "BlockMedianRecompose requires three input arguments."},
        {"BlockMedianRecompose", {wc, one, two}, 0, "BlockMedianRecompose requires one output argument."},
        {"BlockMedianRecompose", {row(Vec(5, 0.0)), scalar(0.99), two}, 1, "In BlockMedianRecompose: L must be >= 1"},
        {"BlockMedianRecompose", {row(Vec(5, 0.0)), one, two}, 1, "Input WC to BlockMedianRecompose is of incompatible size"},
        {"BlockMedianRecompose", {row({1}), one, two}, 1, "Input WC to BlockMedianRecompose is of incompatible size"},
        {"BlockMedianRecompose", {wc, scalar(3), two}, 1, "In BlockMedianRecompose: L must be <= log3(n)"},
        {"BlockMedianRecompose", {row({4, 0}), one, two}, 1, "In BlockMedianRecompose: L must be <= log3(n)"},
        {"BlockMedianRecompose", {wc, one, scalar(2.5e9)}, 1, "In BlockMedianRecompose: D must be 0 or 2"},
        {"BlockMedianRecompose", {wc, one, scalar(kInf)}, 1, "In BlockMedianRecompose: D must be 0 or 2"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

TEST(PyramidsMedianGateways, SubdivideMessagesInTheirOrder) {
    // The loop variable is a std::string, not a pointer, because the expected message is built
    // from it below.
    for (const std::string name : {"NonlinearSubdivide", "LinearSubdivide"}) {
        // Points into name, so it is valid for this pass of the loop only, which is as long as the
        // table lives.
        const char* plugin = name.c_str();
        // The texts leave out the gateway name, which is put in front at the comparison, so one
        // table serves both gateways. The degree 2.9 counts as 2 and so falls under the
        // three-value rule. Three inputs with no output asked for shows that inputs are counted
        // first.
        const ErrorCase cases[] = {
            {plugin, {row({1, 2, 3})}, 1, "requires two input arguments."},
            {plugin, {row({1, 2, 3}), scalar(2), scalar(2)}, 0, "requires two input arguments."},
            {plugin, {row({1, 2, 3}), scalar(2)}, 0, "requires one output argument."},
            {plugin, {row({1, 2, 3}), scalar(2)}, 3, "requires one output argument."},
            // Three values are the least the degree-2 edge rules can read.
            {plugin, {row({1, 2}), scalar(2)}, 1, "requires at least three values for D = 2."},
            {plugin, {row({1}), scalar(2.9)}, 1, "requires at least three values for D = 2."},
            {plugin, {zeros(0, 0), scalar(2)}, 1, "requires at least three values for D = 2."},
            {plugin, {row({1, 2, 3}), scalar(kNaN)}, 1, "requires a numeric degree"},
            {plugin, {row({1, 2, 3}), zeros(0, 1)}, 1, "requires a nonempty degree"},
        };
        for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), name + " " + c.message);
    }
}

TEST(PyramidsMedianGateways, MalformedInputGetsAMessage) {
    // Nine values suit the pyramid (3^2) as well as degree-2 subdivision (at least three), so in
    // both rows only the element class is at fault.
    Value int_signal = row({1, 2, 9, 4, 5, 6, 7, 8, 0});
    int_signal.element = embedded::ElementClass::int32;
    Value sparse_degree = scalar(2);
    sparse_degree.sparse = true;
    // The 0 x 4 row uses degree 0 to keep clear of the three-value rule: its four columns announce
    // four values, but none are stored.
    const ErrorCase cases[] = {
        {"BlockMedianDecompose", {zeros(0, 9), scalar(1), scalar(2)}, 1, "BlockMedianDecompose requires a nonempty signal"},
        {"BlockMedianDecompose", {int_signal, scalar(1), scalar(2)}, 1, "BlockMedianDecompose requires full double arrays"},
        {"BlockMedianRecompose", {zeros(0, 18), scalar(1), scalar(2)}, 1, "BlockMedianRecompose requires a nonempty signal"},
        {"NonlinearSubdivide", {zeros(0, 4), scalar(0)}, 1, "NonlinearSubdivide requires a nonempty signal"},
        {"NonlinearSubdivide", {int_signal, scalar(2)}, 1, "NonlinearSubdivide requires full double arrays"},
        {"LinearSubdivide", {row({1, 2, 3}), sparse_degree}, 1, "LinearSubdivide requires full double arrays"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

TEST(PyramidsMedianGateways, WorkedPyramids) {
    const Vec x = {1, 2, 9, 4, 5, 6, 7, 8, 0};
    // Medians of the triples are 2, 5 and 7, scaled by sqrt(3); means would have been 4, 5 and 5,
    // so this signal tells the two pyramids apart. The details are samples minus their median: 1,
    // 2, 9 gives -1, 0, 7, and 7, 8, 0 gives 0, 1, -7.
    const Vec want = {2 * s, 5 * s, 7 * s, 0, 0, 0, 0, 0, 0, -1, 0, 7, -1, 0, 1, 0, 1, -7};
    const Value WC = output_of("BlockMedianDecompose", {row(x), scalar(1), scalar(0)});
    EXPECT_EQ(WC.rows, 1);
    EXPECT_EQ(WC.re, want);
    const Value y = output_of("BlockMedianRecompose", {WC, scalar(1), scalar(0)});
    EXPECT_EQ(y.rows, 1);
    ASSERT_EQ(y.re.size(), 9u);
    // Multiplying by sqrt(3) and dividing it out again may miss the sample by a rounding error.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(y.re[i], x[i], 1e-14);

    // Triples of this line have medians 3, 6 and 9, and degree 2 predicts a line in full, leaving
    // details that are zero up to rounding.
    const Vec line = {2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Value flat = output_of("BlockMedianDecompose", {column(line), scalar(1), scalar(2)});
    const Vec coarse = {3 * s, 6 * s, 9 * s};
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(flat.re[i], i < 3 ? coarse[i] : 0.0, 1e-14) << i;
}

TEST(PyramidsMedianGateways, PyramidLengthRulesAndConversions) {
    const Vec x = support::random_values(27, 8);
    const Vec want = output_of("BlockMedianDecompose", {row(x), scalar(1), scalar(2)}).re;
    EXPECT_EQ(output_of("BlockMedianDecompose", {column(x), scalar(1), scalar(2)}).re, want);
    Vec stored = x;
    // A 4 x 27 matrix holds 108 values, of which the first 27 in storage order are the signal. The
    // filler of 100 would show up if others were read.
    stored.resize(27 * 4, 100.0);
    EXPECT_EQ(output_of("BlockMedianDecompose", {matrix(4, 27, stored), scalar(1), scalar(2)}).re, want);
    // L and D are truncated toward zero: 1.9 is 1, 2.7 is 2, -0.5 is 0.
    EXPECT_EQ(output_of("BlockMedianDecompose", {row(x), scalar(1.9), scalar(2.7)}).re, want);
    const Vec want_d0 = output_of("BlockMedianDecompose", {row(x), scalar(1), scalar(0)}).re;
    // Accepted as degree 0; rounding down would give -1 and a refusal.
    EXPECT_EQ(output_of("BlockMedianDecompose", {row(x), scalar(1), scalar(-0.5)}).re, want_d0);

    // The inverse halves the length and ignores an odd last value: 7 values are n = 3, L = J.
    const Value y = output_of("BlockMedianRecompose", {column({3, 4, 5, 6, 7, 8, 99}), scalar(1.5), scalar(0)});
    EXPECT_EQ(y.rows, 1);
    // L = 1.5 becomes 1, the top level for n = 3, so the three coarse values are returned without
    // scaling or details.
    EXPECT_EQ(y.re, (Vec{3, 4, 5}));
    Vec odd = want;
    // Position 54 lies beyond the 2 * 27 coefficients, since 55 halves to 27.
    odd.push_back(kNaN);
    // Compared with the inverse of the unpadded coefficients and not with x, because the round
    // trip itself is only accurate up to rounding.
    EXPECT_EQ(output_of("BlockMedianRecompose", {row(odd), scalar(1), scalar(2)}).re,
              output_of("BlockMedianRecompose", {row(want), scalar(1), scalar(2)}).re);
}

TEST(PyramidsMedianGateways, CoarsestLevelAtTheTopKeepsTheSignal) {
    const Vec x = random_values(27, 3);
    // With L = J the coarse part is the whole signal, unsorted and unscaled, and the second half
    // is zero.
    Vec want = x;
    want.resize(54, 0.0);
    for (double D : {0.0, 2.0}) {
        const Value WC = output_of("BlockMedianDecompose", {row(x), scalar(3), scalar(D)});
        EXPECT_EQ(WC.re, want);
        EXPECT_EQ(output_of("BlockMedianRecompose", {WC, scalar(3), scalar(D)}).re, x);
    }
}

TEST(PyramidsMedianGateways, RoundTripAtEveryLevel) {
    for (int J = 1; J <= 6; ++J) {
        const int n = static_cast<int>(std::pow(3.0, J));
        Vec values = random_values(n, 60 + J);
        // Whole numbers at every fourth sample let equal values meet in a block, where the median
        // is one of several equal samples.
        for (int i = 0; i < n; i += 4) values[i] = std::round(values[i]);  // ties
        const Value x = column(values);
        for (int L = 1; L <= J; ++L)
            for (double D : {0.0, 2.0}) {
                const Value WC = output_of("BlockMedianDecompose", {x, scalar(L), scalar(D)});
                const Value y = output_of("BlockMedianRecompose", {WC, scalar(L), scalar(D)});
                // Guards the indexing below, so it has to end the test instead of only recording a
                // failure.
                ASSERT_EQ(y.re.size(), x.re.size());
                for (int i = 0; i < n; ++i) ASSERT_NEAR(y.re[i], x.re[i], 1e-12) << J << " " << L << " " << D;
            }
    }
}

// The forward kernel sorts its signal in place: it must be handed a copy, never the
// caller's array. Look at that very array.
TEST(PyramidsMedianGateways, LeavesTheCallersArraysUnchanged) {
    const Vec x = random_values(81, 5);
    mxArray* args[3] = {mxCreateDoubleMatrix_700(81, 1, 0), mxCreateDoubleMatrix_700(1, 1, 0),
                        mxCreateDoubleMatrix_700(1, 1, 0)};
    std::copy(x.begin(), x.end(), mxGetPr(args[0]));
    mxGetPr(args[1])[0] = 1;
    mxGetPr(args[2])[0] = 2;
    // Holds the same pointers as args, typed as the const array the entry point takes.
    const mxArray* inputs[3] = {args[0], args[1], args[2]};
    mxArray* WC = nullptr;
    entry("BlockMedianDecompose")(1, &WC, 3, inputs);
    // Random samples are very unlikely to be in sorted order already, so sorting them in place
    // would show here.
    EXPECT_EQ(Vec(mxGetPr(args[0]), mxGetPr(args[0]) + 81), x);

    // Copied before the inverse runs, so that a write into its input can be detected.
    const Vec wc(mxGetPr(WC), mxGetPr(WC) + 162);
    inputs[0] = WC;
    mxArray* y = nullptr;
    entry("BlockMedianRecompose")(1, &y, 3, inputs);
    EXPECT_EQ(Vec(mxGetPr(WC), mxGetPr(WC) + 162), wc);

    // Subdivision takes no level, so the degree moves up to second place. The signal is the same
    // array as before, and is checked once more after the call.
    const mxArray* sequence_and_degree[2] = {args[0], args[2]};
    mxArray* f = nullptr;
    entry("NonlinearSubdivide")(1, &f, 2, sequence_and_degree);
    EXPECT_EQ(Vec(mxGetPr(args[0]), mxGetPr(args[0]) + 81), x);
    // Inputs and gateway results all belong to the test; inputs and sequence_and_degree only alias
    // them and are not released.
    for (mxArray* a : {args[0], args[1], args[2], WC, y, f}) mxDestroyArray(a);
}

// Lets the expected values be written as whole numerators over one denominator, such as -7 / 9,
// and rounds each quotient just once.
Vec over(const Vec& numerators, double denominator) {
    Vec v;
    for (double x : numerators) v.push_back(x / denominator);
    return v;
}

// Results are rows whatever the input's shape, an empty one included. The size check returns from
// this helper alone, so the caller goes on to its next case; what names the gateway in the report.
void expect_close(const Value& got, const Vec& want, const std::string& what) {
    EXPECT_EQ(got.rows, 1) << what;
    ASSERT_EQ(got.re.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got.re[i], want[i], 1e-14) << what << " at " << i;
}

TEST(PyramidsMedianGateways, WorkedSubdivisions) {
    struct Case {
        const char* plugin;
        Value v;
        double D;
        Vec want;
    };
    // The quadratic with block medians 0, 1, 0 is 16/15 * (1 - t^2), t counted from the middle
    // block's centre. In that block the median falls where |t| = 1/4, giving 16/15 * 15/16 = 1.
    // The middle third has its median at |t| = 1/12, so 16/15 * 143/144 = 143/135, and the first
    // third of all sits at t = -4/3, giving -112/135.
    const Vec peak_median = {-112. / 135, 0, 16. / 27, 128. / 135, 143. / 135, 128. / 135, 16. / 27, 0, -112. / 135};
    // Quadratics through 1, 2, 4 serve the first two values and through 2, 4, 8 the last two. The
    // first is 1 + t/2 + t^2/2, which at t = -1/3 gives 8/9 and at t = 1/3 gives 11/9. Both are
    // monotone over the blocks they serve, so medians sit at the centres and the two gateways
    // agree.
    const Vec doubling = over({8, 9, 11, 14, 18, 23, 28, 36, 46, 58, 72, 88}, 9);
    // For 0, 1, 0 the linear gateway takes the values as points of 1 - t^2, so it gives 9/9 in the
    // middle where the median one gives 143/135. Degree 0 repeats a value three times, and -0.5
    // and 2.5 count as 0 and 2. Other degrees, 1e300 and minus infinity among them, give 3n zeros
    // and no message, and an empty sequence with degree 0 gives an empty row.
    const Case cases[] = {
        {"NonlinearSubdivide", row({0, 1, 2}), 2, over({-1, 0, 1, 2, 3, 4, 5, 6, 7}, 3)},
        {"LinearSubdivide", column({0, 1, 2}), 2, over({-1, 0, 1, 2, 3, 4, 5, 6, 7}, 3)},
        {"NonlinearSubdivide", row({0, 1, 0}), 2, peak_median},
        {"LinearSubdivide", row({0, 1, 0}), 2, over({-7, 0, 5, 8, 9, 8, 5, 0, -7}, 9)},
        {"NonlinearSubdivide", column({1, 2, 4, 8}), 2, doubling},
        {"LinearSubdivide", row({1, 2, 4, 8}), 2, doubling},
        {"NonlinearSubdivide", row({3, 7}), 0, {3, 3, 3, 7, 7, 7}},
        {"LinearSubdivide", column({3, 7}), -0.5, {3, 3, 3, 7, 7, 7}},
        {"NonlinearSubdivide", row({0, 1, 0}), 2.5, peak_median},
        {"NonlinearSubdivide", row({3, 7}), 1, Vec(6, 0.0)},
        {"LinearSubdivide", row({3, 7}), -1, Vec(6, 0.0)},
        {"NonlinearSubdivide", row({3, 7, 1}), 1e300, Vec(9, 0.0)},
        {"LinearSubdivide", row({3}), -kInf, Vec(3, 0.0)},
        {"NonlinearSubdivide", row({5}), 0, {5, 5, 5}},
        {"LinearSubdivide", zeros(0, 0), 0, {}},
        // A matrix uses its first n stored values, n its number of columns.
        {"LinearSubdivide", matrix(2, 3, {0, 1, 0, 9, 9, 9}), 2, over({-7, 0, 5, 8, 9, 8, 5, 0, -7}, 9)},
    };
    // The degree is passed untruncated, so the gateway's own conversion is part of what is tested.
    for (const Case& c : cases) expect_close(output_of(c.plugin, {c.v, scalar(c.D)}), c.want, c.plugin);
}

}  // namespace
