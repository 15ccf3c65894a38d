// Refining whole sequences: the worked sequences of both refinements, the degrees that
// write nothing, constant and mirrored sequences, and bitwise agreement with the literal
// routines.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernels/pyramids/average.h"
#include "kernels/pyramids/median.h"
#include "tests/literal/pyramids_average.h"
#include "tests/literal/pyramids_median.h"
#include "tests/support/paths.h"
#include "tests/unit/guarded_buffer.h"
#include "tests/unit/pyramids_median_testing.h"

namespace {

using median_testing::SameDoubles;
using Vec = std::vector<double>;
using Routine = void (*)(const double*, double*, int, int);

// Hands the routine a buffer of exactly three outputs per input, preset to fill, so a value still
// equal to fill shows what the routine left alone. The guard check is an EXPECT because ASSERT can
// only be used in a function that returns void.
Vec refine(Routine routine, const Vec& v, int D, double fill = 0.0) {
    guarded::Buffer f(3 * static_cast<long long>(v.size()), fill);
    routine(v.data(), f.data(), static_cast<int>(v.size()), D);
    EXPECT_TRUE(f.intact()) << "wrote outside its 3n values";
    return f.values();
}

// The ASSERT returns from this helper before the loop can index past the shorter vector. The
// tolerance is absolute near zero and relative for large values: 1e-14 for a wanted 0, about
// 1.1e-13 for 88/9.
void expect_close(const Vec& got, const Vec& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-14 * (1 + std::fabs(want[i]))) << what << " at " << i;
}

// Lets the tables state thirds and ninths as whole numerators, so each expected value is rounded
// once, by the division.
Vec over(const Vec& numerators, double denominator) {
    Vec v;
    for (double x : numerators) v.push_back(x / denominator);
    return v;
}

// One input with the expected output of each refinement; both expected vectors hold three values
// per input.
struct SequenceCase {
    const char* name;
    Vec v;
    int D;
    Vec nonlinear, linear;
};

TEST(PyramidsMedianSubdivide, WorkedSequences) {
    // The linear rows for degree 2 read a parabola through three neighbours at steps of a third.
    // For the peak it is 1 - x * x with samples at -1, 0 and 1, giving 8/9 at 1/3, 5/9 at 2/3 and
    // -7/9 at 4/3. End inputs have no neighbour on one side and use the nearest full triple. The
    // two rules differ only for the peak: a monotone stretch has its median at its midpoint, while
    // the cell around the turning point does not. Degree 0 repeats each value, so it also takes
    // two inputs or none.
    const SequenceCase cases[] = {
        {"line", {0, 1, 2}, 2, over({-1, 0, 1, 2, 3, 4, 5, 6, 7}, 3), over({-1, 0, 1, 2, 3, 4, 5, 6, 7}, 3)},
        {"peak", {0, 1, 0}, 2,
         {-112. / 135, 0, 16. / 27, 128. / 135, 143. / 135, 128. / 135, 16. / 27, 0, -112. / 135},
         over({-7, 0, 5, 8, 9, 8, 5, 0, -7}, 9)},
        {"doubling", {1, 2, 4, 8}, 2, over({8, 9, 11, 14, 18, 23, 28, 36, 46, 58, 72, 88}, 9),
         over({8, 9, 11, 14, 18, 23, 28, 36, 46, 58, 72, 88}, 9)},
        {"repeat", {3, 7}, 0, {3, 3, 3, 7, 7, 7}, {3, 3, 3, 7, 7, 7}},
        {"constant, degree 2", {4, 4, 4, 4, 4}, 2, Vec(15, 4.0), Vec(15, 4.0)},
        {"constant, degree 0", {4, 4, 4}, 0, Vec(9, 4.0), Vec(9, 4.0)},
        {"nothing to repeat", {}, 0, {}, {}},
    };
    for (const SequenceCase& c : cases) {
        expect_close(refine(pyramids::NonlinearSubdivide, c.v, c.D), c.nonlinear, std::string("median, ") + c.name);
        expect_close(refine(pyramids::LinearSubdivide, c.v, c.D), c.linear, std::string("linear, ") + c.name);
    }
}

TEST(PyramidsMedianSubdivide, OtherDegreesWriteNothing) {
    const Vec v = {1, 5, 2, 8};
    // The preset 7.5 does not occur in the input, and all 12 outputs must still hold it. Four
    // samples would be enough for a cubic, so degree 3 is not ruled out by the length.
    for (int D : {1, -1, 3, 4, 1 << 30})
        for (Routine routine : {pyramids::NonlinearSubdivide, pyramids::LinearSubdivide})
            EXPECT_EQ(refine(routine, v, D, 7.5), Vec(12, 7.5)) << D;
}

// Reversing the sequence reverses the refinement; negating it negates it.
TEST(PyramidsMedianSubdivide, MirroredAndNegatedSequences) {
    std::mt19937_64 rng(4);
    // With three samples a single triple supplies both ends; the longer lengths add inner triples.
    for (int n : {3, 4, 7, 30}) {
        const Vec v = median_testing::random_signal(rng, n, median_testing::Mix::smooth);
        const Vec reversed(v.rbegin(), v.rend());
        Vec negated;
        for (double x : v) negated.push_back(-x);
        for (Routine routine : {pyramids::NonlinearSubdivide, pyramids::LinearSubdivide}) {
            const Vec f = refine(routine, v, 2);
            const Vec fr = refine(routine, reversed, 2);
            const Vec fn = refine(routine, negated, 2);
            for (int i = 0; i < 3 * n; ++i) {
                // Output i of the reversed run pairs with the one equally far from the other end:
                // for n = 3, 0 with 8 and 4 with itself. Mirroring changes the order of operands,
                // so the match is within a tolerance, not exact.
                EXPECT_NEAR(fr[i], f[3 * n - 1 - i], 1e-12) << n << " at " << i;
                EXPECT_NEAR(fn[i], -f[i], 1e-12) << n << " at " << i;
            }
        }
    }
}

TEST(PyramidsMedianSubdivide, RoutinesMatchTheLiteralVersions) {
    std::mt19937_64 rng(12);
    // The kernel comes first in each pair and its reference second; the loop below unpacks them in
    // that order.
    const std::pair<Routine, Routine> pairs[] = {
        {pyramids::NonlinearSubdivide, literal::median::NonlinearSubdivide},
        {pyramids::LinearSubdivide, literal::median::LinearSubdivide},
    };
    for (median_testing::Mix mix : {median_testing::Mix::smooth, median_testing::Mix::ties, median_testing::Mix::awkward})
        for (int n = 3; n <= 40; ++n)
            for (int D : {0, 2})
                for (const auto& [fast, slow] : pairs) {
                    // Each combination draws a new signal from the one generator, so changing the
                    // loops or their order changes the data of the later cases.
                    const Vec v = median_testing::random_signal(rng, n, mix);
                    Vec want(3 * n);
                    slow(v.data(), want.data(), n, D);
                    ASSERT_TRUE(SameDoubles(refine(fast, v, D), want)) << "n = " << n << ", D = " << D;
                }
}

// The ends of every interval of the median rules, and the doubles next to them, as ratios
// r = (c - b) / (b - a) of the triple (-1, 0, r); their reciprocals; and the tolerance.
Vec ratios_at_the_interval_ends() {
    // These must stay in step with the limits in the median rules: a limit changed there and not
    // here is no longer tested at its edge.
    const double ends[] = {2.3333333333333335, 5.0,  0.2,  0.42857142857142855, -0.3333333333333333, -3.0, -11.0,
                           2.85, 3.642857142857143, 2.090909090909091, 13.0, -1.4285714285714286, -0.7, 1e-14,
                           0.0, 1.0, -1.0};
    Vec r;
    // Each of the 17 ends gives three values with two neighbours each, 153 ratios in all. The end
    // 0.0 also brings in -0.0, and its reciprocal is infinite, so infinity and the largest finite
    // double are in the list too.
    for (double end : ends)
        for (double x : {end, -end, 1.0 / end})
            for (double y : {x, std::nextafter(x, INFINITY), std::nextafter(x, -INFINITY)}) r.push_back(y);
    return r;
}

// Sequences whose inner triples meet every line of the rules: triples (-1, 0, r) at every
// lane position, flat and nearly flat pairs, and the signal mixes.
std::vector<Vec> refinement_inputs(std::mt19937_64& rng) {
    std::vector<Vec> inputs;
    Vec ends;
    // With a = -1 and b = 0 the ratio is r itself, with no rounding. Triples start three values
    // apart while vectors hold 2, 4 or 8, so their starts move through the lanes.
    for (double r : ratios_at_the_interval_ends()) ends.insert(ends.end(), {-1.0, 0.0, r});
    inputs.push_back(ends);
    // Here d is the first difference of a triple and e the second, each below, at or above 1e-14
    // in size. From 0.25 the sums round, so those differences only come close to the tolerance.
    // The two bases give 448 values.
    Vec flat;
    for (double base : {0.25, 0.0})  // from 0, differences of exactly the tolerance
        for (double d : {0.0, -0.0, 9e-15, -9e-15, 1e-14, -1e-14, 2e-14, 1.0})
            for (double e : {0.0, -0.0, 9e-15, 1e-14, -1e-14, -3.0, 0.5})
                flat.insert(flat.end(), {base, base + d, base + d + e, -0.0});
    inputs.push_back(flat);
    for (median_testing::Mix mix :
         {median_testing::Mix::smooth, median_testing::Mix::ties, median_testing::Mix::awkward, median_testing::Mix::zeros})
        inputs.push_back(median_testing::random_signal(rng, 4099, mix));
    return inputs;
}

// Every refinement on every vector path: all lengths from 3 to 300 and a few long ones, as
// prefixes of the inputs above (and each input whole), from aligned and unaligned starts,
// bit for bit.
TEST(PyramidsMedianSubdivide, EveryPathMatchesTheLiteralVersionsBitForBit) {
    std::mt19937_64 rng(30);
    // Built once, outside the path loop, so every path is given the same data.
    const std::vector<Vec> inputs = refinement_inputs(rng);
    const std::pair<const char*, std::pair<Routine, Routine>> routines[] = {
        {"median", {pyramids::NonlinearSubdivide, literal::median::NonlinearSubdivide}},
        {"point values", {pyramids::LinearSubdivide, literal::median::LinearSubdivide}},
        {"averages", {pyramids::AveRefineSeq, literal_pyramids::AveRefineSeq}},
    };
    testing_support::for_each_path([&] {
        for (const auto& [name, pair] : routines)
            for (const Vec& input : inputs) {
                const int size = static_cast<int>(input.size());
                std::vector<int> lengths;
                // Lengths stay below size because the whole input is added last; otherwise it
                // could run twice. The ratio input has 459 values and the flat one 448, so 511,
                // 1000 and 2187 apply only to the signal mixes.
                for (int n = 3; n <= 300 && n < size; ++n) lengths.push_back(n);
                for (int n : {511, 1000, 2187})
                    if (n < size) lengths.push_back(n);
                lengths.push_back(size);
                for (int n : lengths)
                    for (int D : {0, 2})
                        for (int offset : {0, 1}) {
                            // The spare element leaves room for offset 1. That start lies 8 bytes
                            // further on, so the two offsets cannot both be on a 16-byte boundary.
                            guarded::Buffer v(n + 1), f(3LL * n + 1, 7.5);
                            std::copy(input.begin(), input.begin() + n, v.data() + offset);
                            Vec want(3 * n);
                            // The reference reads the same shifted input, so both routines see
                            // identical values, and only the kernel writes to the guarded buffer.
                            pair.second(v.data() + offset, want.data(), n, D);
                            pair.first(v.data() + offset, f.data() + offset, n, D);
                            ASSERT_TRUE(f.intact()) << name;
                            ASSERT_TRUE(median_testing::SameBits(f.data() + offset, want.data(), want.size()))
                                << name << ", n = " << n << ", D = " << D << ", offset " << offset;
                        }
            }
    });
}

}  // namespace
