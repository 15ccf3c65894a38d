// Refining whole sequences: the worked sequences of both refinements, the degrees that
// write nothing, constant and mirrored sequences, and bitwise agreement with the literal
// routines.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernels/pyramids/median.h"
#include "tests/literal/pyramids_median.h"
#include "tests/unit/guarded_buffer.h"
#include "tests/unit/pyramids_median_testing.h"

namespace {

using median_testing::SameDoubles;
using Vec = std::vector<double>;
using Routine = void (*)(const double*, double*, int, int);

Vec refine(Routine routine, const Vec& v, int D, double fill = 0.0) {
    guarded::Buffer f(3 * static_cast<long long>(v.size()), fill);
    routine(v.data(), f.data(), static_cast<int>(v.size()), D);
    EXPECT_TRUE(f.intact()) << "wrote outside its 3n values";
    return f.values();
}

void expect_close(const Vec& got, const Vec& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-14 * (1 + std::fabs(want[i]))) << what << " at " << i;
}

Vec over(const Vec& numerators, double denominator) {
    Vec v;
    for (double x : numerators) v.push_back(x / denominator);
    return v;
}

struct SequenceCase {
    const char* name;
    Vec v;
    int D;
    Vec nonlinear, linear;
};

TEST(PyramidsMedianSubdivide, WorkedSequences) {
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
    for (int D : {1, -1, 3, 4, 1 << 30})
        for (Routine routine : {pyramids::NonlinearSubdivide, pyramids::LinearSubdivide})
            EXPECT_EQ(refine(routine, v, D, 7.5), Vec(12, 7.5)) << D;
}

// Reversing the sequence reverses the refinement; negating it negates it.
TEST(PyramidsMedianSubdivide, MirroredAndNegatedSequences) {
    std::mt19937_64 rng(4);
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
                EXPECT_NEAR(fr[i], f[3 * n - 1 - i], 1e-12) << n << " at " << i;
                EXPECT_NEAR(fn[i], -f[i], 1e-12) << n << " at " << i;
            }
        }
    }
}

TEST(PyramidsMedianSubdivide, RoutinesMatchTheLiteralVersions) {
    std::mt19937_64 rng(12);
    const std::pair<Routine, Routine> pairs[] = {
        {pyramids::NonlinearSubdivide, literal::median::NonlinearSubdivide},
        {pyramids::LinearSubdivide, literal::median::LinearSubdivide},
    };
    for (median_testing::Mix mix : {median_testing::Mix::smooth, median_testing::Mix::ties, median_testing::Mix::awkward})
        for (int n = 3; n <= 40; ++n)
            for (int D : {0, 2})
                for (const auto& [fast, slow] : pairs) {
                    const Vec v = median_testing::random_signal(rng, n, mix);
                    Vec want(3 * n);
                    slow(v.data(), want.data(), n, D);
                    ASSERT_TRUE(SameDoubles(refine(fast, v, D), want)) << "n = " << n << ", D = " << D;
                }
}

}  // namespace
