// The median-interpolating and point-value rules: worked values, the quadratic they stand
// for (found numerically from the definition of the median over an interval), continuity
// at every interval end, the degenerate triples, and bitwise agreement with the literal
// tables.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kernels/pyramids/median.h"
#include "tests/literal/pyramids_median.h"
#include "tests/unit/pyramids_median_testing.h"

namespace {

using median_testing::bits;
using median_testing::median_over;
using median_testing::Quadratic;
using median_testing::same;

// Three values in left-to-right order, one for each third of a block: the outputs of a rule, or
// the numbers expected of it.
struct Triple {
    double o0, o1, o2;
};

// The inputs a, b, c belong to the blocks [0, 1], [1, 2], [2, 3]. This wraps the rule that refines
// [1, 2], so the outputs belong to [1, 4/3], [4/3, 5/3], [5/3, 2].
Triple middle(double a, double b, double c) {
    Triple t;
    pyramids::QuadMedRefine(a, b, c, &t.o0, &t.o1, &t.o2);
    return t;
}

// Same inputs as middle(), but the outputs are for the thirds of the first block, [0, 1].
Triple left(double a, double b, double c) {
    Triple t;
    pyramids::QuadMedRefineLeft(a, b, c, &t.o0, &t.o1, &t.o2);
    return t;
}

// "The nearest doubles up to a few units of rounding".
void expect_close(double got, double want, const std::string& what) {
    // The tolerance is relative for large values and absolute below 1. Without the floor of 1, an
    // expected 0 (several o1 entries of the worked table) would allow no error at all.
    EXPECT_NEAR(got, want, 8 * DBL_EPSILON * std::fmax(1.0, std::fabs(want))) << what;
}

// Block medians a, b, c with the results both rules must give for them.
struct WorkedCase {
    double a, b, c;
    Triple middle, left;
};

TEST(PyramidsMedianRules, WorkedTable) {
    // On a block where the quadratic is monotone, the median is its value at the midpoint. For 0,
    // 1, 3 the quadratic is (u + u^2)/2 with u = x - 0.5, rising on [0, 3]; the first middle third
    // has midpoint x = 7/6, so u = 2/3 and the value is 5/9. For 0, 1, 0 the vertex lies at x =
    // 1.5, inside the middle block, so midpoints no longer serve: the curve is 16/15 (1 - (x -
    // 1.5)^2), and its median over [4/3, 5/3] is 143/135, not b.
    const WorkedCase cases[] = {
        {0, 1, 2, {2. / 3, 1, 4. / 3}, {-1. / 3, 0, 1. / 3}},
        {0, 1, 3, {5. / 9, 1, 14. / 9}, {-1. / 9, 0, 2. / 9}},
        {0, 1, 1, {7. / 9, 1, 10. / 9}, {-5. / 9, 0, 4. / 9}},
        {0, 1, 0, {128. / 135, 143. / 135, 128. / 135}, {-112. / 135, 0, 16. / 27}},
        {0, 1, 4.2, {11. / 27, 1, 247. / 135}, {7. / 135, -8. / 135, 7. / 135}},
        {1, 2, 4, {14. / 9, 2, 23. / 9}, {8. / 9, 1, 11. / 9}},
        {5, 5, 5, {5, 5, 5}, {5, 5, 5}},
    };
    for (const WorkedCase& k : cases) {
        const std::string name = std::to_string(k.a) + ", " + std::to_string(k.b) + ", " + std::to_string(k.c);
        const Triple m = middle(k.a, k.b, k.c), l = left(k.a, k.b, k.c);
        expect_close(m.o0, k.middle.o0, "middle o0 of " + name);
        expect_close(m.o1, k.middle.o1, "middle o1 of " + name);
        expect_close(m.o2, k.middle.o2, "middle o2 of " + name);
        expect_close(l.o0, k.left.o0, "left o0 of " + name);
        expect_close(l.o1, k.left.o1, "left o1 of " + name);
        expect_close(l.o2, k.left.o2, "left o2 of " + name);
    }
}

TEST(PyramidsMedianRules, FlatStartIsEvaluatedMirrored) {
    // Here b - a is 0, so (c - b)/(b - a) cannot be formed. The quadratic is u(u - 1)/2 with u = x
    // - 0.5: u = 2/3 gives -1/9 and u = 4/3 gives 2/9.
    const Triple t = middle(0, 0, 1);
    expect_close(t.o0, -1. / 9, "o0");
    // Compared as bits because == treats 0.0 and -0.0 as equal and would miss a changed sign.
    EXPECT_EQ(bits(t.o1), bits(-0.0)) << "the middle value is a negative zero";
    expect_close(t.o2, 2. / 9, "o2");
}

TEST(PyramidsMedianRules, ContinuityPointsOfTheTables) {
    // Each end is tried together with neighbouring doubles, so that the formulas on its two sides
    // are both held to the same value. The worked triple 0, 1, 4.2 has ratio 3.2, between 2.85 and
    // 51/14.
    EXPECT_NEAR(pyramids::q2left(2.85), -0.05, 1e-15);
    EXPECT_NEAR(pyramids::q2left(std::nextafter(2.85, 0.0)), -0.05, 1e-14);
    EXPECT_NEAR(pyramids::q2left(std::nextafter(2.85, 9.0)), -0.05, 1e-14);
    EXPECT_NEAR(pyramids::q2left(51.0 / 14), -1.0 / 14, 1e-14);  // cancels to ~30 ulps
    EXPECT_NEAR(pyramids::q2left(std::nextafter(51.0 / 14, 9.0)), -1.0 / 14, 1e-14);
    EXPECT_NEAR(pyramids::q1(-3.0), 10.0 / 9, 1e-15);
    EXPECT_NEAR(pyramids::q1(std::nextafter(-3.0, -9.0)), 10.0 / 9, 1e-14);
    EXPECT_NEAR(pyramids::q1(std::nextafter(-3.0, 0.0)), 10.0 / 9, 1e-14);
}

// Every end of every table, as the doubles the tables use.
const double kEnds[] = {2.3333333333333335, 0.42857142857142855, -0.3333333333333333, 0.2,
                        2.85, 3.642857142857143, 2.090909090909091, -1.4285714285714286,
                        -0.7, 5, 13, -3, -11};

TEST(PyramidsMedianRules, EndsAreTheNearestDoublesToTheirFractions) {
    // Listed in the order of kEnds; the comparison goes by index, so the two lists must be changed
    // together.
    const double fractions[] = {7.0 / 3, 3.0 / 7, -1.0 / 3, 1.0 / 5, 57.0 / 20, 51.0 / 14, 23.0 / 11, -10.0 / 7, -7.0 / 10};
    // Stops at nine because the last four ends, 5, 13, -3 and -11, are integers and exact as
    // doubles.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bits(kEnds[i]), bits(fractions[i])) << i;
}

TEST(PyramidsMedianRules, EveryKernelIsContinuousAtEveryEnd) {
    // Each kernel is tried at the ends of all the tables, not just its own. An end that means
    // nothing to a kernel is simply another point where it must be continuous.
    const std::map<std::string, double (*)(double)> kernels = {
        {"q1", pyramids::q1},         {"q2", pyramids::q2},         {"q1left", pyramids::q1left},
        {"q2left", pyramids::q2left}, {"q3left", pyramids::q3left},
    };
    for (const auto& [name, k] : kernels)
        for (double end : kEnds) {
            const double at = k(end);
            // Stepping towards an infinity gives the adjacent double on the intended side whatever
            // the sign of the end; stepping towards 0 would go up for negative ends and down for
            // positive ones.
            EXPECT_NEAR(k(std::nextafter(end, -INFINITY)), at, 1e-12) << name << " below " << end;
            EXPECT_NEAR(k(std::nextafter(end, INFINITY)), at, 1e-12) << name << " above " << end;
        }
}

TEST(PyramidsMedianRules, LinearTriplesRefineLikeALine) {
    const double starts[] = {0.0, -3.5, 1e6};
    // The step 1e-14 probes the limit of flatness. From a = 0 the tolerance is only 1e-26, so
    // treating the triple as flat would fail: o0 would be 0 instead of 6.7e-15. From a = 1e6 the
    // step is lost in rounding, b and c equal a, and the tolerance of about 1e-6 covers it.
    const double steps[] = {1.0, -2.0, 1e-14, 3e-3};
    for (double a : starts)
        for (double h : steps) {
            const double b = a + h, c = a + 2 * h;
            const double tol = 1e-12 * (std::fabs(a) + std::fabs(h));
            const Triple m = middle(a, b, c), l = left(a, b, c);
            // On a line the median is the midpoint value. The middle thirds have midpoints 7/6,
            // 3/2 and 11/6, which lie 2/3, 1 and 4/3 of a step past the first block's midpoint
            // 1/2; the first block's thirds lie at -1/3, 0 and 1/3.
            EXPECT_NEAR(m.o0, a + 2 * h / 3, tol) << a << " " << h;
            EXPECT_NEAR(m.o1, a + h, tol) << a << " " << h;
            EXPECT_NEAR(m.o2, a + 4 * h / 3, tol) << a << " " << h;
            EXPECT_NEAR(l.o0, a - h / 3, tol) << a << " " << h;
            EXPECT_NEAR(l.o1, a, tol) << a << " " << h;
            EXPECT_NEAR(l.o2, a + h / 3, tol) << a << " " << h;
        }
}

TEST(PyramidsMedianRules, CommuteWithShiftAndScale) {
    // The ratios (c - b)/(b - a) are 3.2, -2, -8/3, -0.7, -3 and 8, so the triples spread over
    // different table lines. Shifting and scaling leave the ratio unchanged apart from rounding,
    // which can tip a ratio at an end, such as -0.7 or -3, onto the neighbouring line.
    const double triples[][3] = {{0, 1, 4.2}, {0, 1, -1}, {2, -1, 7}, {0, 1, 0.3}, {0, 1, -2}, {0, 1, 9}};
    for (const auto& t : triples)
        for (double scale : {-2.0, 0.5, 1000.0}) {
            const double shift = 3.25;
            const Triple m = middle(t[0], t[1], t[2]), l = left(t[0], t[1], t[2]);
            const Triple ms = middle(t[0] * scale + shift, t[1] * scale + shift, t[2] * scale + shift);
            const Triple ls = left(t[0] * scale + shift, t[1] * scale + shift, t[2] * scale + shift);
            // Grows with the scale because the outputs do; a fixed tolerance would be too strict
            // at 1000 or too loose at 0.5.
            const double tol = 1e-12 * std::fabs(scale) * 10;
            EXPECT_NEAR(ms.o0, m.o0 * scale + shift, tol);
            EXPECT_NEAR(ms.o1, m.o1 * scale + shift, tol);
            EXPECT_NEAR(ms.o2, m.o2 * scale + shift, tol);
            EXPECT_NEAR(ls.o0, l.o0 * scale + shift, tol);
            EXPECT_NEAR(ls.o1, l.o1 * scale + shift, tol);
            EXPECT_NEAR(ls.o2, l.o2 * scale + shift, tol);
        }
}

// The medians of p over the three thirds of [lo, lo + 1].
Triple thirds(const Quadratic& p, long double lo) {
    // The cut points are computed in long double and only the finished median is narrowed, which
    // keeps rounding of 1/3 out of the reference values as far as the type allows.
    return {static_cast<double>(median_over(p, lo, lo + 1.0L / 3)),
            static_cast<double>(median_over(p, lo + 1.0L / 3, lo + 2.0L / 3)),
            static_cast<double>(median_over(p, lo + 2.0L / 3, lo + 1))};
}

void expect_near_triple(const Triple& got, const Triple& want, double tol, const std::string& what) {
    EXPECT_NEAR(got.o0, want.o0, tol) << what;
    EXPECT_NEAR(got.o1, want.o1, tol) << what;
    EXPECT_NEAR(got.o2, want.o2, tol) << what;
}

// The line of each table an r falls on, for a check that the sample reaches them all.
std::vector<std::string> lines_of(double r) {
    std::vector<std::string> hit;
    // Both ends are included, so r = 5 counts for two lines. Intervals also overlap: r = -1 lies
    // in [-3, -1/3] and in [-10/7, -0.7]. A ratio such as 1 lies in none and yields an empty list.
    auto in = [r](double lo, double hi) { return lo <= r && r <= hi; };
    if (in(7.0 / 3, 5)) hit.push_back("[7/3, 5]");
    if (in(0.2, 3.0 / 7)) hit.push_back("[0.2, 3/7]");
    if (in(-3, -1.0 / 3)) hit.push_back("[-3, -1/3]");
    if (in(-11, -3)) hit.push_back("[-11, -3]");
    if (in(-10.0 / 7, -0.7)) hit.push_back("[-10/7, -0.7]");
    if (in(23.0 / 11, 7.0 / 3)) hit.push_back("[23/11, 7/3]");
    if (in(2.85, 51.0 / 14)) hit.push_back("[2.85, 51/14]");
    if (in(5, 13)) hit.push_back("[5, 13]");
    if (std::fabs(r) > 13) hit.push_back("far");
    return hit;
}

// Random quadratics, their block medians over [0, 1], [1, 2], [2, 3], and the medians over
// the thirds of the first and middle blocks: the rules must give the latter from the former.
TEST(PyramidsMedianRules, MatchTheQuadraticWithTheGivenBlockMedians) {
    std::mt19937_64 rng(7);
    // The vertex range reaches beyond [0, 3] on both sides, giving monotone blocks as well as
    // blocks containing the vertex. Curvature stays away from 0, and its sign alternates with the
    // sample number.
    std::uniform_real_distribution<double> vertex(-2.0, 5.0), curvature(0.05, 4.0), level(-5.0, 5.0);
    std::map<std::string, int> reached;
    for (int sample = 0; sample < 6000; ++sample) {
        const long double g = (sample % 2 ? 1 : -1) * curvature(rng), v = vertex(rng), t = level(rng);
        // Coefficients run from the constant term up.
        const Quadratic p{g * v * v + t, -2 * g * v, g};  // g (x - v)^2 + t
        const double a = static_cast<double>(median_over(p, 0, 1));
        const double b = static_cast<double>(median_over(p, 1, 2));
        const double c = static_cast<double>(median_over(p, 2, 3));
        // With a difference of 1e-6, rounding of about 1e-15 in the medians already shifts r by
        // about 1e-9 of itself. The equal-median cases have their own test below.
        if (std::fabs(b - a) < 1e-6 || std::fabs(c - b) < 1e-6) continue;  // ill-conditioned r
        const double r = (c - b) / (b - a);
        for (const std::string& line : lines_of(r)) ++reached["r in " + line];
        // Reversing the triple to c, b, a turns the ratio r into 1/r, so coverage is counted for
        // both.
        for (const std::string& line : lines_of(1 / r)) ++reached["1/r in " + line];
        const double tol = 1e-9 * (std::fabs(a) + std::fabs(b) + std::fabs(c) + 1);
        const std::string what = "r = " + std::to_string(r);
        expect_near_triple(left(a, b, c), thirds(p, 0), tol, "first block, " + what);
        expect_near_triple(middle(a, b, c), thirds(p, 1), tol, "middle block, " + what);
        // One bad sample is enough to report. The coverage counts after the loop may then fall
        // short as well, so the first failure is the one to read.
        if (::testing::Test::HasFailure()) break;
    }
    for (const char* line : {"[7/3, 5]", "[0.2, 3/7]", "[-3, -1/3]", "[-11, -3]", "[-10/7, -0.7]", "[23/11, 7/3]",
                             "[2.85, 51/14]", "[5, 13]", "far"}) {
        // Without these counts the test could pass while some table line went untried. Looking up
        // a label that was not hit creates it with count 0; the labels must match those in
        // lines_of exactly.
        EXPECT_GE(reached[std::string("r in ") + line], 20) << "the sample misses r in " << line;
        EXPECT_GE(reached[std::string("1/r in ") + line], 20) << "the sample misses 1/r in " << line;
    }
}

// Quadratics symmetric about a block boundary: the first two (or the last two) block medians
// agree, which the rules treat before forming the ratio.
TEST(PyramidsMedianRules, DegenerateTriplesMatchTheirQuadratic) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> curvature(0.05, 4.0), level(-5.0, 5.0);
    for (int sample = 0; sample < 400; ++sample) {
        const long double g = (sample % 2 ? 1 : -1) * curvature(rng), t = level(rng);
        // Tiny differences that the rules must absorb as if the medians were equal. The nudged
        // median is g/4 + t, at most 6 in size, where doubles lie less than 1e-15 apart, so the
        // nudge survives the addition. Signs cycle by two and nudges by three, so six samples
        // cover all the pairings.
        const double nudges[] = {0.0, 5e-15, -9e-15};
        const double nudge = nudges[sample % 3];
        {
            // This is g (x - 1)^2 + t, monotone on [0, 1] and on [1, 2], so both medians are the
            // value half a unit from the vertex, g/4 + t. Only a is computed; b is a plus the
            // nudge.
            const Quadratic p{g + t, -2 * g, g};  // symmetric about x = 1: a = b
            const double a = static_cast<double>(median_over(p, 0, 1));
            const double c = static_cast<double>(median_over(p, 2, 3));
            const double tol = 1e-12 * (std::fabs(a) + std::fabs(c) + 1);
            expect_near_triple(left(a, a + nudge, c), thirds(p, 0), tol, "first block, a = b");
            expect_near_triple(middle(a, a + nudge, c), thirds(p, 1), tol, "middle block, a = b");
        }
        {
            // This is g (x - 2)^2 + t; the medians over [1, 2] and [2, 3] agree, and c is taken as
            // b plus the nudge.
            const Quadratic p{4 * g + t, -4 * g, g};  // symmetric about x = 2: b = c
            const double a = static_cast<double>(median_over(p, 0, 1));
            const double b = static_cast<double>(median_over(p, 1, 2));
            const double tol = 1e-12 * (std::fabs(a) + std::fabs(b) + 1);
            expect_near_triple(left(a, b, b + nudge), thirds(p, 0), tol, "first block, b = c");
            expect_near_triple(middle(a, b, b + nudge), thirds(p, 1), tol, "middle block, b = c");
        }
    }
}

TEST(PyramidsMedianRules, FlatStartOfTheFirstBlockIsTheMiddleBlockReversed) {
    const double cs[] = {1.0, -7.5, 1e-10, 3e8};
    for (double c : cs) {
        // With a = b the quadratic is symmetric about x = 1, so the first third of [0, 1] mirrors
        // the last third of [1, 2]. For c = 1, l.o0 is 2 - 2/9 = 16/9 and l.o2 is 2 + 1/9 = 19/9.
        const Triple l = left(2.0, 2.0, c), m = middle(2.0, 2.0, c);
        const double tol = 4 * DBL_EPSILON * (2 + std::fabs(c));
        EXPECT_NEAR(l.o0, m.o2, tol) << c;
        EXPECT_EQ(l.o1, 2.0) << c;
        EXPECT_NEAR(l.o2, m.o0, tol) << c;
        EXPECT_NEAR(l.o0, 2.0 + 2 * (c - 2.0) / 9, tol) << c;
        EXPECT_NEAR(l.o2, 2.0 - (c - 2.0) / 9, tol) << c;
    }
}

TEST(PyramidsMedianRules, TripleWithinTheToleranceStaysFlat) {
    // The differences are 4e-15 and -8e-15; a ratio formed from them would be about -2 and would
    // bend the result. The outputs must equal a exactly, even the middle block's o1, whose own b
    // is 1 + 4e-15.
    const Triple l = left(1.0, 1.0 + 4e-15, 1.0 - 4e-15), m = middle(1.0, 1.0 + 4e-15, 1.0 - 4e-15);
    for (double o : {l.o0, l.o1, l.o2, m.o0, m.o1, m.o2}) EXPECT_EQ(o, 1.0);
}

TEST(PyramidsMedianRules, PointValueRulesMatchTheInterpolatingQuadratic) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> coefficient(-5.0, 5.0);
    for (int sample = 0; sample < 200; ++sample) {
        // Three point values fix a quadratic uniquely wherever its vertex lies, so no sample has
        // to be skipped, even with a tiny leading coefficient.
        const Quadratic p{coefficient(rng), coefficient(rng), coefficient(rng)};
        auto at = [&p](long double x) { return static_cast<double>(p(x)); };
        const double a = at(0.5L), b = at(1.5L), c = at(2.5L);
        Triple m, l;
        pyramids::QuadLMIRefine(a, b, c, &m.o0, &m.o1, &m.o2);
        pyramids::QuadLMIRefineLeft(a, b, c, &l.o0, &l.o1, &l.o2);
        const double tol = 1e-13 * (std::fabs(a) + std::fabs(b) + std::fabs(c) + 1);
        // The outputs are values at the midpoints of the thirds, so the centre one is b itself.
        // For p = x^2 the inputs are 0.25, 2.25, 6.25 and o0 is 49/36. The median rule differs
        // here: it turns 0, 1, 0 into a centre value of 143/135.
        expect_near_triple(m, {at(7.0L / 6), b, at(11.0L / 6)}, tol, "middle");
        expect_near_triple(l, {at(1.0L / 6), a, at(5.0L / 6)}, tol, "first");
    }
}

// ---- bitwise agreement with the literal tables ----------------------------------------------

std::vector<double> awkward_ratios() {
    std::vector<double> r = {0.0, -0.0, NAN, INFINITY, -INFINITY, 1e300, -1e300, 1e-300, 1e-14, -1e-14, 1.0, -1.0};
    for (double end : kEnds)
        for (double e : {end, std::nextafter(end, -INFINITY), std::nextafter(end, INFINITY)}) r.push_back(e);
    std::mt19937_64 rng(5);
    // Wide enough to pass the outermost ends, -11 and 13, on both sides.
    std::uniform_real_distribution<double> wide(-16.0, 16.0);
    for (int i = 0; i < 20000; ++i) r.push_back(wide(rng));
    return r;
}

TEST(PyramidsMedianRules, KernelsMatchTheLiteralTables) {
    const std::vector<std::pair<double (*)(double), double (*)(double)>> pairs = {
        {pyramids::q1, literal::median::q1},         {pyramids::q2, literal::median::q2},
        {pyramids::q1left, literal::median::q1left}, {pyramids::q2left, literal::median::q2left},
        {pyramids::q3left, literal::median::q3left},
    };
    for (double r : awkward_ratios())
        for (size_t k = 0; k < pairs.size(); ++k)
            ASSERT_TRUE(same(pairs[k].first(r), pairs[k].second(r))) << "kernel " << k << " at r = " << r;
}

TEST(PyramidsMedianRules, RulesMatchTheLiteralVersions) {
    using Rule = void (*)(double, double, double, double*, double*, double*);
    const std::vector<std::pair<Rule, Rule>> pairs = {
        {pyramids::QuadMedRefine, literal::median::QuadMedRefine},
        {pyramids::QuadMedRefineLeft, literal::median::QuadMedRefineLeft},
        {pyramids::QuadLMIRefine, literal::median::QuadLMIRefine},
        {pyramids::QuadLMIRefineLeft, literal::median::QuadLMIRefineLeft},
    };
    std::mt19937_64 rng(9);
    const std::vector<double> pool = median_testing::random_signal(rng, 3000, median_testing::Mix::awkward);
    // The first four triples put b - a or c - b at 1e-14 and just below it, where a flatness test
    // may switch. The rest feed signed zeros, NaN and infinity through the comparisons.
    std::vector<std::vector<double>> triples = {{0, 1e-14, 1}, {0, 9.999999999999999e-15, 1}, {0, 0, 1e-14},
                                                {0, 0, 9.999999999999999e-15}, {-0.0, 0.0, -0.0}, {0, 0, NAN},
                                                {NAN, 0, 0}, {1, 1, INFINITY}};
    // Overlapping windows of three. Writing i + 2 < size() avoids the unsigned wraparound that
    // size() - 2 would give on a pool shorter than two.
    for (size_t i = 0; i + 2 < pool.size(); ++i) triples.push_back({pool[i], pool[i + 1], pool[i + 2]});
    for (const auto& t : triples)
        for (size_t k = 0; k < pairs.size(); ++k) {
            // Left uninitialised, so each rule has to write all three outputs on every branch.
            double f0, f1, f2, l0, l1, l2;
            pairs[k].first(t[0], t[1], t[2], &f0, &f1, &f2);
            pairs[k].second(t[0], t[1], t[2], &l0, &l1, &l2);
            ASSERT_TRUE(same(f0, l0) && same(f1, l1) && same(f2, l2))
                << "rule " << k << " at " << t[0] << ", " << t[1] << ", " << t[2];
        }
}

}  // namespace
