// Average-interpolating refinement and pyramid kernels: worked values, the fast kernels
// against the literal versions bit for bit, and the properties the pair must have.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <vector>

#include "kernels/pyramids/average.h"
#include "tests/literal/pyramids_average.h"
#include "tests/support/paths.h"

namespace {

using Vec = std::vector<double>;
// Marks slots that nothing has written. NaN is unequal even to itself, so arrays that may still
// hold it are compared by bits or tested with isnan, not with ==.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares representations, not values: 0.0 and -0.0 differ here, while two NaNs with the same
// bits match. The operator == would give the opposite answer in both cases.
bool same_bits(const Vec& a, const Vec& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

// Returns the index of the first element whose bits differ, or -1 if there is none, so a failure
// message shows where the outputs part. The loop runs over the length of a only, so b must be at
// least as long, and a longer tail of b goes unnoticed.
int first_difference(const Vec& a, const Vec& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) return static_cast<int>(i);
    return -1;
}

// Random signals of three kinds: spread values, few distinct values (ties, signed zeros),
// and constant runs broken by jumps.
enum class Kind { spread, ties, runs };

// The generator is taken by reference and moves on with each call, so successive signals differ
// while a fixed seed keeps a test repeatable. Adding or reordering calls changes every later
// signal in that test.
Vec random_signal(int n, Kind kind, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> spread(-100.0, 100.0);
    std::uniform_int_distribution<int> pick(0, 4);
    // -0.0 and 0.0 compare equal but differ in bits, so this kind exposes a kernel that gets the
    // sign of a zero wrong.
    const double few[] = {-1.0, -0.0, 0.0, 2.0, 0.5};
    Vec x(n);
    double run_value = spread(rng);
    for (int i = 0; i < n; ++i) {
        if (kind == Kind::spread) x[i] = spread(rng);
        if (kind == Kind::ties) x[i] = few[pick(rng)];
        if (kind == Kind::runs) {
            // One draw in five starts a new run, so a run lasts about five samples on average and
            // its jumps fall anywhere within the blocks of three.
            if (pick(rng) == 0) run_value = spread(rng);
            x[i] = run_value;
        }
    }
    return x;
}

// Gives three outputs for each input value. The fill value stays in any slot the kernel leaves
// alone, so passing NaN makes unwritten slots visible.
Vec refine(const Vec& v, int D, double fill = 0.0) {
    Vec f(3 * v.size(), fill);
    pyramids::AveRefineSeq(v.data(), f.data(), static_cast<int>(v.size()), D);
    return f;
}

// Each entry is an exact integer divided once, hence rounded once. Comparing with == therefore
// demands the correctly rounded result from the kernel, not just a close one.
Vec over27(std::initializer_list<int> numerators) {
    Vec out;
    for (int k : numerators) out.push_back(k / 27.0);
    return out;
}

// ---- the three-point rules and the sequence scheme ------------------------------------

TEST(PyramidsAverageRefine, WorkedValues) {
    // Each triple in want must average back to its input. In the first case (23 + 26 + 32) / 27 =
    // 3, whose third is 1, and 41 + 53 + 68 = 162 likewise gives 2.
    struct Case {
        const char* name;
        Vec v;
        int D;
        Vec want;
    };
    const Case cases[] = {
        {"1 2 4 quadratic", {1, 2, 4}, 2, over27({23, 26, 32, 41, 53, 68, 86, 107, 131})},
        {"1 2 repeated", {1, 2}, 0, {1, 1, 1, 2, 2, 2}},
        {"constant quadratic", {7, 7, 7, 7, 7}, 2, Vec(15, 7.0)},
        {"constant repeated", {0.5, 0.5, 0.5}, 0, Vec(9, 0.5)},
        {"empty repeated", {}, 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(refine(c.v, c.D), c.want) << c.name;
}

TEST(PyramidsAverageRefine, LineIsReproducedAtEveryBlockEdgesIncluded) {
    // v[k] = k are the unit-block averages of x - 1/2: thirds k - 1/3, k, k + 1/3. Every
    // numerator is an exact integer, so each third is the correctly rounded (27k + 9t)/27.
    for (int n : {3, 4, 10}) {
        Vec v(n);
        for (int k = 0; k < n; ++k) v[k] = k;
        const Vec f = refine(v, 2);
        for (int k = 0; k < n; ++k)
            for (int t = -1; t <= 1; ++t) EXPECT_EQ(f[3 * k + t + 1], (27.0 * k + 9.0 * t) / 27.0) << n << " " << k;
    }
}

// The three thirds of a block must average to the block's own value, at the two edge blocks as
// well. The tolerance is there because the thirds and their sum are each rounded.
TEST(PyramidsAverageRefine, BlockAveragesArePreserved) {
    std::mt19937_64 rng(7);
    const Vec v = random_signal(40, Kind::spread, rng);
    const Vec f = refine(v, 2);
    for (size_t k = 0; k < v.size(); ++k)
        EXPECT_NEAR((f[3 * k] + f[3 * k + 1] + f[3 * k + 2]) / 3.0, v[k], 1e-12) << k;
}

// Only degrees 0 and 2 produce output. The NaN fill must survive in all 12 slots, and same_bits is
// needed because == would reject NaN against NaN.
TEST(PyramidsAverageRefine, OtherDegreesWriteNothing) {
    const Vec v = {1, 2, 4, 8};
    for (int D : {1, 3, -1, -2, 4}) EXPECT_TRUE(same_bits(refine(v, D, kNaN), Vec(12, kNaN))) << D;
}

TEST(PyramidsAverageRefine, RightEdgeIsTheMirroredLeftRule) {
    // Written through negation: the all-zero edge keeps the sign the negated rule gives it.
    const Vec v = {3, -1, 0.25, 9, 5, 2};
    const Vec f = refine(v, 2);
    double o0, o1, o2;
    // The last three inputs go in from the outside inwards, and the results are matched in
    // reverse: o0 is the outermost third f[17], o2 is f[15].
    pyramids::QuadAveRefineLeft(v[5], v[4], v[3], &o0, &o1, &o2);
    EXPECT_EQ((Vec{f[17], f[16], f[15]}), (Vec{o0, o1, o2}));
    // With three zero inputs, the first output must be +0.0 and the last -0.0. The two compare
    // equal, so only signbit can tell them apart.
    const Vec zeros = refine(Vec(3, 0.0), 2);
    EXPECT_FALSE(std::signbit(zeros[0]));
    EXPECT_TRUE(std::signbit(zeros[8]));
}

TEST(PyramidsAverageRefine, MatchesLiteralBitForBit) {
    std::mt19937_64 rng(11);
    for (Kind kind : {Kind::spread, Kind::ties, Kind::runs})
        for (int n : {3, 4, 5, 9, 28, 81})
            for (int D : {0, 2}) {
                const Vec v = random_signal(n, kind, rng);
                // Both outputs start as NaN, so a slot written by just one of the two versions
                // shows up as a difference.
                Vec want(3 * n, kNaN);
                literal_pyramids::AveRefineSeq(v.data(), want.data(), n, D);
                const Vec got = refine(v, D, kNaN);
                EXPECT_EQ(first_difference(got, want), -1) << "n " << n << " D " << D;
            }
}

TEST(PyramidsAverageRefine, ScopyGathersAndScatters) {
    Vec src(27);
    for (int i = 0; i < 27; ++i) src[i] = 100 + i;
    Vec dst(3, -1.0);
    // The arguments are source, start, stride, then destination, start, stride, then count. This
    // call reads src[4], src[13] and src[22], which hold 104, 113 and 122.
    pyramids::scopydouble(src.data(), 4, 9, dst.data(), 0, 1, 3);
    EXPECT_EQ(dst, (Vec{104, 113, 122}));

    Vec spread_out(7, -1.0);
    // Here the stride is on the destination: the two values land at positions 1 and 4, and the -1
    // in every other slot must survive.
    pyramids::scopydouble(src.data(), 0, 1, spread_out.data(), 1, 3, 2);
    EXPECT_EQ(spread_out, (Vec{-1, 100, -1, -1, 101, -1, -1}));

    pyramids::scopydouble(src.data(), 0, 1, dst.data(), 0, 1, 0);  // copies nothing
    EXPECT_EQ(dst, (Vec{104, 113, 122}));
}

TEST(PyramidsAverageRefine, PowersOfThreeAndScales) {
    // 19 is the largest exponent that fits a 32-bit int: 3^19 is 1162261467, while 3^20 exceeds
    // 2147483647.
    for (int k = 0; k <= 19; ++k) EXPECT_EQ(pyramids::pow3(k), static_cast<int>(std::pow(3.0, k))) << k;
    EXPECT_EQ(pyramids::level_scale(0), 1.0);
    EXPECT_EQ(pyramids::level_scale(2), 3.0);
    EXPECT_EQ(pyramids::level_scale(1), std::pow(3.0, 0.5));
}

// ---- the pyramid pair ------------------------------------------------------------------

struct Pyramid {
    // n must equal 3^J, since each level groups the samples in threes.
    int n, J;
};
const Pyramid kSizes[] = {{3, 1}, {9, 2}, {27, 3}, {81, 4}, {243, 5}, {729, 6}, {2187, 7}};

// WC holds 2n slots, of which the kernel writes only some; the rest keep the fill. The literal
// outputs compared with this start from 0.0 too, so both sides agree in the unwritten slots.
Vec forward(const Vec& x, int L, int D, int J, double fill = 0.0) {
    Vec WC(2 * x.size(), fill);
    EXPECT_TRUE(pyramids::fwtave(x.data(), L, D, WC.data(), static_cast<int>(x.size()), J));
    return WC;
}

// Takes n from half the size of WC. The output starts as NaN, so a sample the kernel failed to
// write cannot pass a comparison with the expected signal.
Vec inverse(const Vec& WC, int L, int D, int J) {
    const int n = static_cast<int>(WC.size() / 2);
    Vec y(n, kNaN);
    EXPECT_TRUE(pyramids::iwtave(WC.data(), L, D, y.data(), n, J));
    return y;
}

// The block averages are 2, 5 and 8, stored times sqrt(3) for the one level climbed. Degree 0
// predicts each sample by its block average, leaving 1-2, 2-2, 3-2 = -1, 0, 1 in slots 9 to 17.
// Degree 2 predicts the straight line exactly, so those slots are zero.
TEST(PyramidsAveragePyramid, WorkedNineSamples) {
    const double s = std::pow(3.0, 0.5);
    const Vec x = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Vec zeros9(9, 0.0);
    Vec want_d0 = {2 * s, 5 * s, 8 * s, 0, 0, 0, 0, 0, 0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
    Vec want_d2 = {2 * s, 5 * s, 8 * s, 0, 0, 0, 0, 0, 0};
    want_d2.insert(want_d2.end(), zeros9.begin(), zeros9.end());
    EXPECT_EQ(forward(x, 1, 0, 2), want_d0);
    EXPECT_EQ(forward(x, 1, 2, 2), want_d2);
    EXPECT_EQ(inverse(want_d0, 1, 0, 2), x);
    EXPECT_EQ(inverse(want_d2, 1, 2, 2), x);
}

// With L equal to J there is no level to climb: the signal is copied unscaled into the first n
// slots, the other n keep their fill, and the inverse must return the same bits.
TEST(PyramidsAveragePyramid, CoarsestLevelEqualToTheTopKeepsTheSignal) {
    std::mt19937_64 rng(3);
    for (const Pyramid& p : kSizes) {
        const Vec x = random_signal(p.n, Kind::spread, rng);
        for (int D : {0, 2}) {
            Vec want = x;
            want.resize(2 * p.n, 0.0);
            const Vec WC = forward(x, p.J, D, p.J);
            EXPECT_TRUE(same_bits(WC, want)) << p.n;
            EXPECT_TRUE(same_bits(inverse(WC, p.J, D, p.J), x)) << p.n;
        }
    }
}

TEST(PyramidsAveragePyramid, MatchesLiteralBitForBitAtEveryLevel) {
    std::mt19937_64 rng(5);
    for (Kind kind : {Kind::spread, Kind::ties, Kind::runs})
        for (const Pyramid& p : kSizes)
            for (int L = 1; L <= p.J; ++L)
                for (int D : {0, 2}) {
                    const Vec x = random_signal(p.n, kind, rng);
                    Vec want(2 * p.n, 0.0);
                    literal_pyramids::fwtave(x.data(), L, D, want.data(), p.n, p.J);
                    const Vec WC = forward(x, L, D, p.J);
                    ASSERT_EQ(first_difference(WC, want), -1) << "n " << p.n << " L " << L << " D " << D;

                    const Vec details = random_signal(2 * p.n, kind, rng);  // any WC, not only forward's
                    Vec want_y(p.n, 0.0);
                    literal_pyramids::iwtave(details.data(), L, D, want_y.data(), p.n, p.J);
                    ASSERT_EQ(first_difference(inverse(details, L, D, p.J), want_y), -1)
                        << "n " << p.n << " L " << L << " D " << D;
                }
}

// Both kernels on every vector path, from aligned and unaligned starts (the level arrays
// are the kernels' own; the signal, WC and the output are offset by one double).
TEST(PyramidsAveragePyramid, EveryPathMatchesLiteralBitForBit) {
    std::mt19937_64 rng(6);
    testing_support::for_each_path([&] {
        for (Kind kind : {Kind::spread, Kind::ties, Kind::runs})
            for (int J = 1; J <= 8; ++J)
                for (int L = 1; L <= J; ++L)
                    for (int D : {0, 2}) {
                        // Above J = 5 only the two lowest levels and the top one are run, to limit
                        // the work: J = 8 keeps L = 1, 2 and 8.
                        if (J > 5 && L > 2 && L < J) continue;
                        const int n = pyramids::pow3(J);
                        const Vec x = random_signal(n, kind, rng), details = random_signal(2 * n, kind, rng);
                        Vec want(2 * n, 0.0), want_y(n, 0.0);
                        literal_pyramids::fwtave(x.data(), L, D, want.data(), n, J);
                        literal_pyramids::iwtave(details.data(), L, D, want_y.data(), n, J);
                        // One extra element at the front lets every kernel call start at index 1,
                        // eight bytes past the vector's own start. WC must begin as zeros, because
                        // its unwritten slots are compared with those of want.
                        Vec in(n + 1), WC(2 * n + 1, 0.0), WC_in(2 * n + 1), y(n + 1);
                        std::copy(x.begin(), x.end(), in.begin() + 1);
                        std::copy(details.begin(), details.end(), WC_in.begin() + 1);
                        ASSERT_TRUE(pyramids::fwtave(in.data() + 1, L, D, WC.data() + 1, n, J));
                        ASSERT_TRUE(pyramids::iwtave(WC_in.data() + 1, L, D, y.data() + 1, n, J));
                        ASSERT_EQ(first_difference(Vec(WC.begin() + 1, WC.end()), want), -1) << "J " << J << " L " << L << " D " << D;
                        ASSERT_EQ(first_difference(Vec(y.begin() + 1, y.end()), want_y), -1) << "J " << J << " L " << L << " D " << D;
                    }
    });
}

// The round trip is held to a tolerance rather than to bits, because averaging, scaling and
// subtracting the prediction each round.
TEST(PyramidsAveragePyramid, ReconstructsEveryLevelAndDegree) {
    std::mt19937_64 rng(9);
    for (Kind kind : {Kind::spread, Kind::ties, Kind::runs})
        for (const Pyramid& p : kSizes)
            for (int L = 1; L <= p.J; ++L)
                for (int D : {0, 2}) {
                    const Vec x = random_signal(p.n, kind, rng);
                    const Vec y = inverse(forward(x, L, D, p.J), L, D, p.J);
                    for (int i = 0; i < p.n; ++i)
                        ASSERT_NEAR(y[i], x[i], 1e-10) << "n " << p.n << " L " << L << " D " << D << " i " << i;
                }
}

TEST(PyramidsAveragePyramid, WritesOnlyTheCoarsePartAndTheDetailSlots) {
    std::mt19937_64 rng(13);
    const int n = 243, J = 5;
    const Vec x = random_signal(n, Kind::spread, rng);
    for (int L = 1; L <= J; ++L) {
        const Vec WC = forward(x, L, 2, J, kNaN);
        for (int i = 0; i < 2 * n; ++i) {
            // The coarse part fills the first 3^L slots, and level j keeps its details in slots
            // 3^j up to 2*3^j. For L = 3 that means 0 to 26, 81 to 161 and 243 to 485, with 27 to
            // 80 and 162 to 242 left as gaps.
            bool written = i < pyramids::pow3(L);
            for (int j = L + 1; j <= J; ++j) written |= i >= pyramids::pow3(j) && i < 2 * pyramids::pow3(j);
            EXPECT_EQ(std::isnan(WC[i]), !written) << "L " << L << " i " << i;
        }
    }
}

// NaN spreads through arithmetic, so if the inverse used even one gap slot in its sums, the two
// reconstructions would differ.
TEST(PyramidsAveragePyramid, InverseIgnoresTheZeroPositions) {
    std::mt19937_64 rng(17);
    const int n = 243, J = 5;
    const Vec x = random_signal(n, Kind::spread, rng);
    for (int L = 1; L <= J; ++L) {
        const Vec WC = forward(x, L, 2, J);
        const Vec garbage = forward(x, L, 2, J, kNaN);  // NaN wherever forward writes nothing
        EXPECT_TRUE(same_bits(inverse(garbage, L, 2, J), inverse(WC, L, 2, J))) << L;
    }
}

TEST(PyramidsAveragePyramid, QuadraticSignalsHaveNoDetailsWithDegreeTwo) {
    const int n = 729, J = 6;
    Vec x(n);
    for (int i = 0; i < n; ++i) x[i] = 0.001 * i * i - 0.4 * i + 3.0;
    // L stops below J because at L = J there are no details, and the degree 0 check below would
    // read only fill.
    for (int L = 1; L < J; ++L) {
        const Vec WC = forward(x, L, 2, J);
        for (int i = pyramids::pow3(L + 1); i < 2 * n; ++i) EXPECT_NEAR(WC[i], 0.0, 1e-9) << "L " << L << " i " << i;
        const Vec WC0 = forward(x, L, 0, J);  // degree 0 cannot predict a slope
        // These are the first two finest details. Both subtract the same block average, so their
        // difference is x[1] - x[0] = 0.001 - 0.4, about 0.399 in size.
        EXPECT_GT(std::fabs(WC0[n + 1] - WC0[n]), 0.1);
    }
}

TEST(PyramidsAveragePyramid, LeavesTheSignalUnchanged) {
    std::mt19937_64 rng(19);
    const Vec x = random_signal(81, Kind::spread, rng);
    const Vec copy = x;
    forward(x, 1, 2, 4);
    EXPECT_TRUE(same_bits(x, copy));
    const Vec WC = forward(x, 2, 0, 4);
    const Vec WC_copy = WC;
    inverse(WC, 2, 0, 4);
    EXPECT_TRUE(same_bits(WC, WC_copy));
}

// ---- running out of memory ---------------------------------------------------------------
// (Not under AddressSanitizer, whose shadow memory needs the address space capped here.)
#if !defined(__SANITIZE_ADDRESS__)

// Caps the address space just above what the process uses now, so that the next
// allocation of a few MiB fails.
void leave_no_room_for_work_arrays() {
    long pages = 0;
    // The first number in statm is the total size of the address space in pages, the quantity
    // RLIMIT_AS limits.
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t now = static_cast<rlim_t>(pages) * 4096;
    // The margin is 1 MiB. Soft and hard limits are both lowered, so an ordinary process cannot
    // raise them again; call this only in a process that is about to exit.
    const rlimit cap = {now + (1 << 20), now + (1 << 20)};
    setrlimit(RLIMIT_AS, &cap);
}

// EXPECT_EXIT runs its statement in a child process, so the lowered limit ends with that child and
// does not reach the other tests.
TEST(PyramidsAveragePyramidDeathTest, NoMemoryForTheWorkArraysWritesNothing) {
    // 3^13 is 1594323 samples, so even a single array of n doubles takes over 12 MB, far beyond
    // the margin left.
    const int J = 13, n = pyramids::pow3(J);
    auto run = [&](bool forward) {
        // Both buffers must be allocated before the cap is set; afterwards their own allocation
        // would fail before the kernel was reached.
        Vec in(2 * static_cast<size_t>(n), 0.0), out(2 * static_cast<size_t>(n), 0.0);
        leave_no_room_for_work_arrays();
        const bool ok = forward ? pyramids::fwtave(in.data(), 1, 2, out.data(), n, J)
                                : pyramids::iwtave(in.data(), 1, 2, out.data(), n, J);
        for (double v : out)
            if (v != 0.0) std::exit(2);
        // Exit code 0 stands for the expected refusal, where the kernel returned false; 1 means it
        // reported success.
        std::exit(ok ? 1 : 0);
    };
    EXPECT_EXIT(run(true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run(false), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
