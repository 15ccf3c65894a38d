// The two symmetric plug-ins through the embedded host: messages and their order, which
// filter feeds which branch, shapes, level conversion, and lengths outside the design.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/literal/symmetric.h"
#include "tests/support/biorthogonal.h"
#include "tests/support/call.h"

namespace {

using namespace support;
using Vec = std::vector<double>;


// Several cases break more than one rule at once, and the one message expected shows which check
// runs first: input count, then output count, then length, then level.
TEST(SymmetricGateways, MessagesInTheirOrder) {
    const auto pair = five_three();
    const Value ht = row(pair.analysis), h = row(pair.synthesis);
    const Value x4 = row({1, 2, 3, 4}), x6 = row({1, 2, 3, 4, 5, 6});
    // The first x6 case with three inputs and no outputs breaks three rules and must report the
    // input count. zeros(6, 8) is refused because its column length 6 is no power of two, although
    // 8 is. An empty level beside x6 still gets the length message. zeros(1, 0) counts as a row of
    // length 0, so it is refused too.
    const ErrorCase cases[] = {
        {"SymmetricDecompose", {x4, scalar(0), ht}, 1, "SymmetricDecompose requires four input arguments."},
        {"SymmetricDecompose", {x6, scalar(0), ht}, 0, "SymmetricDecompose requires four input arguments."},
        {"SymmetricDecompose", {x4, scalar(0), ht, h, h}, 1, "SymmetricDecompose requires four input arguments."},
        {"SymmetricDecompose", {x6, scalar(0), ht, h}, 0, "SymmetricDecompose requires one output argument."},
        {"SymmetricDecompose", {x4, scalar(0), ht, h}, 2, "SymmetricDecompose requires one output argument."},
        {"SymmetricDecompose", {x6, scalar(0), ht, h}, 1, "SymmetricDecompose requires dyadic length"},
        {"SymmetricDecompose", {zeros(6, 8), scalar(0), ht, h}, 1, "SymmetricDecompose requires dyadic length"},
        {"SymmetricDecompose", {zeros(0, 0), scalar(0), ht, h}, 1, "SymmetricDecompose requires dyadic length"},
        {"SymmetricDecompose", {x6, zeros(0, 0), ht, h}, 1, "SymmetricDecompose requires dyadic length"},
        {"SymmetricRecompose", {}, 1, "SymmetricRecompose requires four input arguments."},
        {"SymmetricRecompose", {x6, scalar(0), ht}, 0, "SymmetricRecompose requires four input arguments."},
        {"SymmetricRecompose", {x6, scalar(0), ht, h}, 0, "SymmetricRecompose requires one output argument."},
        {"SymmetricRecompose", {x4, scalar(0), ht, h}, 3, "SymmetricRecompose requires one output argument."},
        {"SymmetricRecompose", {row({1, 2, 3}), scalar(0), ht, h}, 1, "SymmetricRecompose requires dyadic length"},
        {"SymmetricRecompose", {zeros(1, 0), scalar(0), ht, h}, 1, "SymmetricRecompose requires dyadic length"},
    };
    // The expected text is also streamed as the failure note, so a failing case names the rule it
    // belongs to.
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

// Inputs that would make a gateway read outside its data end with the shared messages.
TEST(SymmetricGateways, MalformedInputGetsAMessage) {
    using embedded::ElementClass;
    // Takes the Value by copy and changes only its element class, so x4 and h keep theirs and can
    // be reused in the cases below.
    auto of_class = [](Value v, ElementClass c) {
        v.element = c;
        return v;
    };
    const Value h = row({1}), x4 = row({1, 2, 3, 4});
    Value sparse_x = x4;
    sparse_x.sparse = true;
    // Here x4 has a dyadic length, so an empty level gets past the length check and draws its own
    // message, unlike the x6 case in the previous test. A NaN level is refused even when zeros(4,
    // 0) leaves no column to transform. The 2^30 by 0 array holds no elements, yet must get the
    // size message, so a test of the element count alone would not satisfy this case.
    const ErrorCase cases[] = {
        {"SymmetricDecompose", {of_class(x4, ElementClass::single), scalar(0), h, h}, 1,
         "SymmetricDecompose requires full double arrays"},
        {"SymmetricDecompose", {sparse_x, scalar(0), h, h}, 1, "SymmetricDecompose requires full double arrays"},
        {"SymmetricDecompose", {x4, scalar(0), h, of_class(h, ElementClass::int8)}, 1,
         "SymmetricDecompose requires full double arrays"},
        {"SymmetricDecompose", {x4, zeros(1, 0), h, h}, 1, "SymmetricDecompose requires a nonempty level"},
        {"SymmetricDecompose", {x4, scalar(kNaN), h, h}, 1, "SymmetricDecompose requires a numeric level"},
        {"SymmetricRecompose", {x4, scalar(0), of_class(h, ElementClass::logical), h}, 1,
         "SymmetricRecompose requires full double arrays"},
        {"SymmetricRecompose", {zeros(4, 0), scalar(kNaN), h, h}, 1, "SymmetricRecompose requires a numeric level"},
        {"SymmetricRecompose", {zeros(1LL << 30, 0), scalar(0), h, h}, 1,
         "SymmetricRecompose requires arrays of fewer than 2^31 elements"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

// Eight samples have finest level 3, so level 2 means a single step: four low-pass values followed
// by four high-pass values.
TEST(SymmetricGateways, WorkedFiveThreeExampleAndItsInverse) {
    const auto pair = five_three();
    const Value x = row({0, 1, 2, 3, 4, 5, 6, 7});
    const Value w = output_of("SymmetricDecompose", {x, scalar(2), row(pair.analysis), row(pair.synthesis)});
    ASSERT_EQ(w.rows, 1);
    ASSERT_EQ(w.cols, 8);
    const double r2 = std::sqrt(2.0);
    // On the ramp the low-pass values are r2 times the centre sample wherever the window does not
    // wrap, as in 2 * r2 around x[2]. The high-pass filter takes a second difference, which is 0
    // on a straight line. Only its last window wraps, over 6, 7 and 0, giving r2 * (7/2 - 6/4 -
    // 0/4) = 2 * r2. At the low end, the window 6, 7, 0, 1, 2 gives r2 * (-6 + 14 + 0 + 2 - 2) / 8
    // = r2.
    const Vec want = {r2, 2 * r2, 4 * r2, 7 * r2, 0, 0, 0, 2 * r2};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(w.re[i], want[i], 1e-14) << i;
    // The inverse takes the same level and the same filter order as the forward call; the gateway
    // does the mirroring itself.
    const Value back = output_of("SymmetricRecompose", {w, scalar(2), row(pair.analysis), row(pair.synthesis)});
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(back.re[i], x.re[i], 1e-14) << i;
}

// With the single tap 1, a step keeps even positions as low-pass and odd positions as high-pass,
// so the output order shows where each level is stored.
TEST(SymmetricGateways, OneTapFiltersSplitEvenFromOdd) {
    const Value one = scalar(1);
    const Value x = column({10, 11, 12, 13, 14, 15, 16, 17});
    const Value w = output_of("SymmetricDecompose", {x, scalar(0), one, one});
    EXPECT_EQ(w.rows, 8);
    EXPECT_EQ(w.cols, 1);
    // Three steps run down to level 0. The first leaves 11, 13, 15, 17 in the last four places and
    // passes on 10, 12, 14, 16. The second puts 12, 16 in places 2 and 3 and passes on 10, 14. The
    // third splits those into 10 and 14. Nothing is rounded, so exact equality holds.
    EXPECT_EQ(w.re, (Vec{10, 14, 12, 16, 11, 13, 15, 17}));
    EXPECT_EQ(output_of("SymmetricRecompose", {w, scalar(0), one, one}).re, x.re);
}

// The third input is h~ and the fourth h, in storage order whatever their shape; each
// high-pass filter comes from the opposite low-pass filter. The literal transforms, fed
// by hand, must give the same bits.
TEST(SymmetricGateways, EachHighpassComesFromTheOppositeLowpass) {
    // The filters have different lengths, 9 and 7, so that mixing up either the filters or their
    // lengths changes the result.
    const int n = 16, ncols = 2, J = 4, L = 1;
    const Vec x = random_values(n * ncols, 41);
    const Vec ht = random_values(9, 42), h = random_values(7, 43);
    // A mirrored filter has the length of its source: gt comes from h and has 7 taps, g comes from
    // ht and has 9.
    Vec gt(7), g(9), want(x.size()), a(n), b(n);
    literal_symmetric::mirrorsymmfilt(h.data(), gt.data(), 7);
    literal_symmetric::mirrorsymmfilt(ht.data(), g.data(), 9);

    // The lengths go in the order of ht and h, not of the two filter arguments before them: 9
    // belongs to ht and 7 to gt.
    literal_symmetric::dpwt(x.data(), n, ncols, L, J, gt.data(), ht.data(), 9, 7, want.data(), a.data());
    const Value w = output_of("SymmetricDecompose", {matrix(n, ncols, x), scalar(L), matrix(3, 3, ht), column(h)});
    EXPECT_EQ(w.re, want);

    // Here 9 belongs to g and 7 to h. The input is x again and not the forward result, so the
    // inverse is compared independently of the forward transform.
    literal_symmetric::idpwt(x.data(), n, ncols, L, J, g.data(), h.data(), 9, 7, want.data(), a.data(), b.data());
    const Value v = output_of("SymmetricRecompose", {matrix(n, ncols, x), scalar(L), row(ht), matrix(7, 1, h)});
    EXPECT_EQ(v.re, want);
}

TEST(SymmetricGateways, ReconstructsAtEveryLevelWithEitherOrderOfThePair) {
    // Columns of 64 samples have finest level 6, so the loop runs from six steps at L = 0 to a
    // plain copy at L = 6.
    const Value x = matrix(64, 2, random_values(128, 44));
    for (const auto& pair : {five_three(), nine_seven()})
        for (bool exchanged : {false, true})
            for (int L = 0; L <= 6; ++L) {
                SCOPED_TRACE(testing::Message() << pair.name << (exchanged ? " exchanged" : "") << " L " << L);
                // Exchanging the pair swaps the roles of the two low-pass filters. Both calls must
                // use the same order, since each derives its high-pass filter from these inputs.
                const Value third = row(exchanged ? pair.synthesis : pair.analysis);
                const Value fourth = row(exchanged ? pair.analysis : pair.synthesis);
                const Value w = output_of("SymmetricDecompose", {x, scalar(L), third, fourth});
                const Value back = output_of("SymmetricRecompose", {w, scalar(L), third, fourth});
                ASSERT_EQ(back.re.size(), x.re.size());
                for (size_t i = 0; i < x.re.size(); ++i) EXPECT_NEAR(back.re[i], x.re[i], 1e-13) << i;
            }
}

// Eight samples have finest level 3, so valid levels run from 0 to 3 and level 3 takes no step.
TEST(SymmetricGateways, LevelIsRoundedHalfUpAndClamped) {
    const auto pair = nine_seven();
    const Value ht = row(pair.analysis), h = row(pair.synthesis);
    const Value x = row(random_values(8, 45));
    for (const char* plugin : {"SymmetricDecompose", "SymmetricRecompose"}) {
        SCOPED_TRACE(plugin);
        auto at = [&](double level) { return output_of(plugin, {x, scalar(level), ht, h}).re; };
        // A half goes upward, so 1.5 becomes 2. A value such as -0.6 rounds to -1 and is then
        // raised to 0.
        EXPECT_EQ(at(1.5), at(2));
        EXPECT_EQ(at(0.49), at(0));
        EXPECT_EQ(at(-0.6), at(0));
        EXPECT_EQ(at(-1), at(0));
        EXPECT_EQ(at(-kInf), at(0));
        // Without this, a plugin that merely copied its input at every level would pass all the
        // equalities here.
        EXPECT_NE(at(0), x.re);
        // 2.5 rounds up to 3 and larger levels are held at 3, so the input comes back exactly.
        // Neither 3e10 nor infinity fits an int, so the clamp has to come before any conversion to
        // one.
        for (double copy : {3.0, 2.5, 7.0, 3e10, kInf}) EXPECT_EQ(at(copy), x.re) << copy;
    }
}

TEST(SymmetricGateways, ShapesAndColumns) {
    const auto pair = nine_seven();
    const Value ht = row(pair.analysis), h = row(pair.synthesis);
    // Three columns of eight values, stored one after the other.
    const Vec data = random_values(24, 46);
    for (const char* plugin : {"SymmetricDecompose", "SymmetricRecompose"}) {
        SCOPED_TRACE(plugin);
        const Value all = output_of(plugin, {matrix(8, 3, data), scalar(1), ht, h});
        EXPECT_EQ(all.rows, 8);
        EXPECT_EQ(all.cols, 3);
        for (int c = 0; c < 3; ++c) {
            // Column c occupies elements 8c to 8c + 7, so column 1 is 8 to 15. Transformed alone
            // it must give exactly the same values, which shows that no column affects another.
            const Vec one(data.begin() + 8 * c, data.begin() + 8 * c + 8);
            EXPECT_EQ(Vec(all.re.begin() + 8 * c, all.re.begin() + 8 * c + 8),
                      output_of(plugin, {column(one), scalar(1), ht, h}).re);
        }
        // A single row is treated as one signal of length 8, not as eight signals of length 1, and
        // keeps its shape.
        const Value r = output_of(plugin, {row(Vec(data.begin(), data.begin() + 8)), scalar(1), ht, h});
        EXPECT_EQ(r.rows, 1);
        EXPECT_EQ(r.cols, 8);
        // Length 1 is 2^0, so level 0 is already the finest level and the sample is returned
        // unchanged.
        EXPECT_EQ(output_of(plugin, {scalar(0.25), scalar(0), ht, h}).re, Vec{0.25});
        // Eight rows without columns have a valid length and give an empty result of the same
        // shape, whereas a 1 by 0 input is refused for its length.
        const Value none = output_of(plugin, {zeros(8, 0), scalar(0), ht, h});
        EXPECT_EQ(none.rows, 8);
        EXPECT_EQ(none.cols, 0);
    }
}

// m = 9 against n = 4 wraps the signal more than twice; empty filters give zeros.
TEST(SymmetricGateways, FiltersLongerThanTheSignalOrEmpty) {
    const auto pair = nine_seven();
    const Value x = row({1, -2, 3, 5});
    // Level 0 takes two steps, and the second filters only two samples, so the nine taps go round
    // them more than four times.
    const Value w = output_of("SymmetricDecompose", {x, scalar(0), row(pair.analysis), row(pair.synthesis)});
    const Value back = output_of("SymmetricRecompose", {w, scalar(0), row(pair.analysis), row(pair.synthesis)});
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back.re[i], x.re[i], 1e-14) << i;
    // An empty filter is accepted, unlike an empty level. Each output is then a sum without terms,
    // and the one step at level 1 writes all four values.
    EXPECT_EQ(output_of("SymmetricDecompose", {x, scalar(1), zeros(0, 0), zeros(0, 0)}).re, Vec(4, 0.0));
    EXPECT_EQ(output_of("SymmetricRecompose", {x, scalar(0), zeros(0, 0), zeros(0, 0)}).re, Vec(4, 0.0));
}

// Even lengths lie outside the design but are accepted: every value computed stays inside
// the filters (a read beyond them would show up here under the sanitizers, and as a
// mismatch with the literal transforms), and the results are the literal ones.
TEST(SymmetricGateways, EvenFilterLengthsAreAcceptedAndStayInsideTheFilters) {
    const int n = 16, J = 4;
    const Vec x = random_values(n, 47);
    // Pairs of ht and h lengths. Some mix an even length with an odd one, so each branch meets
    // both parities.
    const int lengths[][2] = {{2, 2}, {4, 2}, {2, 3}, {3, 4}, {6, 8}, {10, 1}};
    for (const auto& [mt, m] : lengths)
        for (int L : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "lengths " << mt << ", " << m << " L " << L);
            // The seeds stay apart, 50 to 58 for ht and 61 to 68 for h, so the two filters differ
            // even when both have two taps and a swap still shows.
            const Vec ht = random_values(mt, 48 + mt), h = random_values(m, 60 + m);
            Vec gt(m), g(mt), want(n), a(n), b(n);
            literal_symmetric::mirrorsymmfilt(h.data(), gt.data(), m);
            literal_symmetric::mirrorsymmfilt(ht.data(), g.data(), mt);
            literal_symmetric::dpwt(x.data(), n, 1, L, J, gt.data(), ht.data(), mt, m, want.data(), a.data());
            EXPECT_EQ(output_of("SymmetricDecompose", {column(x), scalar(L), row(ht), row(h)}).re, want);
            literal_symmetric::idpwt(x.data(), n, 1, L, J, g.data(), h.data(), mt, m, want.data(), a.data(), b.data());
            const Vec v = output_of("SymmetricRecompose", {column(x), scalar(L), row(ht), row(h)}).re;
            EXPECT_EQ(v, want);
            // Equal infinities would pass the comparison above, so finiteness is tested
            // separately.
            for (double value : v) EXPECT_TRUE(std::isfinite(value));
        }
}

TEST(SymmetricGateways, ComplexInputIsReadByItsRealPart) {
    const auto pair = five_three();
    Value x = row({1, 2, 3, 4});
    // The imaginary part is nonzero throughout, so if it leaked into the sums the result would
    // differ from that of the purely real row.
    x.im = {7, 7, 7, 7};
    const Value y = output_of("SymmetricDecompose", {x, scalar(0), row(pair.analysis), row(pair.synthesis)});
    EXPECT_TRUE(y.im.empty());
    EXPECT_EQ(y.re,
              output_of("SymmetricDecompose", {row({1, 2, 3, 4}), scalar(0), row(pair.analysis), row(pair.synthesis)}).re);
}

}  // namespace
