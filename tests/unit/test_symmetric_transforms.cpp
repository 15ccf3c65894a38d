// The multilevel biorthogonal pair: worked values, reconstruction at every level with both
// orders of the filter pair, level clamping, columns, and the literal transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "kernels/parallel/pool.h"
#include "kernels/symmetric/filters.h"
#include "tests/support/filters.h"
#include "tests/unit/guarded_buffer.h"
#include "kernels/symmetric/transforms.h"
#include "tests/literal/symmetric.h"
#include "tests/support/biorthogonal.h"

namespace {

using support::log2_of;

using Vec = std::vector<double>;

// A fixed seed makes the same signal on each run, so a failure can be repeated. Values lie in [-1,
// 1), which lets the tests below use absolute tolerances.
Vec random_vec(long long n, unsigned seed) {
    std::mt19937_64 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Vec v(static_cast<size_t>(n));
    for (double& x : v) x = uniform(generator);
    return v;
}

// Builds the high-pass partner of a low-pass filter, with the same number of taps. Analysis takes
// it from h and synthesis from h~, so each high-pass filter has the length of the opposite
// low-pass one.
Vec mirrored(const Vec& h) {
    Vec g(h.size());
    symmetric::mirrorsymmfilt(h.data(), g.data(), static_cast<int>(h.size()));
    return g;
}

// What the two plug-ins do with (x, L, h~, h), for ncols columns of n values.
Vec decompose(const Vec& x, int n, int L, const Vec& ht, const Vec& h) {
    // Columns lie one after another in x, so the count follows from the size: 48 values with n =
    // 16 are 3 columns. The size must be a multiple of n.
    const int ncols = static_cast<int>(x.size()) / n;
    // The high-pass analysis filter comes from the synthesis low-pass h, not from ht. That
    // crossing is what lets a biorthogonal pair cancel its aliasing, and it is why gt has m taps
    // while ht has mt.
    const Vec gt = mirrored(h);
    Vec out(x.size()), scratch(n);
    symmetric::dpwt(x.data(), n, ncols, L, log2_of(n), gt.data(), ht.data(), static_cast<int>(ht.size()),
                    static_cast<int>(h.size()), out.data(), scratch.data());
    return out;
}

// Undoes decompose when given the same n, L, ht and h in the same order. The crossing is reversed
// here: g is mirrored from ht and has mt taps. Synthesis needs two scratch lines where analysis
// needs one.
Vec recompose(const Vec& w, int n, int L, const Vec& ht, const Vec& h) {
    const int ncols = static_cast<int>(w.size()) / n;
    const Vec g = mirrored(ht);
    Vec out(w.size()), low(n), high(n);
    symmetric::idpwt(w.data(), n, ncols, L, log2_of(n), g.data(), h.data(), static_cast<int>(ht.size()),
                     static_cast<int>(h.size()), out.data(), low.data(), high.data());
    return out;
}

// A failed ASSERT_EQ returns from this helper only, which keeps the loop from indexing past the
// shorter vector; the calling test carries on.
void expect_near(const Vec& got, const Vec& want, double tolerance) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "at " << i;
}

// With J = 3 and L = 2 a single level runs: four low-pass values, then four high-pass ones. Inside
// the ramp the low-pass gives sqrt(2) times the even samples, 2 and 4, and the high-pass gives 0.
// The ends differ because the signal is periodic and 7 sits next to 0: the last detail is
// sqrt(2)/2 * (7 - (6 + 0)/2) = 2 sqrt(2).
TEST(SymmetricTransforms, WorkedFiveThreeExampleAndItsInverse) {
    const auto pair = support::five_three();
    const Vec x = {0, 1, 2, 3, 4, 5, 6, 7};
    const double r2 = std::sqrt(2.0);
    const Vec w = decompose(x, 8, 2, pair.analysis, pair.synthesis);
    expect_near(w, {r2 * 1, r2 * 2, r2 * 4, r2 * 7, 0, 0, 0, r2 * 2}, 1e-14);
    expect_near(recompose(w, 8, 2, pair.analysis, pair.synthesis), x, 1e-14);
}

// A filter of one unit tap only sorts samples, so the output shows the layout. Level one gives
// evens 10 12 14 16 and odds 11 13 15 17; the evens split into 10 14 and 12 16, then 10 and 14.
// Coarse values end up in front and the finest details fill the second half. Multiplying by 1 is
// exact, hence EXPECT_EQ.
TEST(SymmetricTransforms, OneTapFiltersSplitEvenFromOddAtEveryLevel) {
    const Vec one = {1.0};
    const Vec x = {10, 11, 12, 13, 14, 15, 16, 17};
    const Vec w = decompose(x, 8, 0, one, one);
    EXPECT_EQ(w, (Vec{10, 14, 12, 16, 11, 13, 15, 17}));
    EXPECT_EQ(recompose(w, 8, 0, one, one), x);
}

// J from 0 to 7 includes lengths shorter than the filters, such as n = 2 against nine taps, where
// the periodic wrap goes round the signal more than once. L = J runs no level at all, and L = 0
// runs every one.
TEST(SymmetricTransforms, ReconstructsAtEveryLevelWithEitherOrderOfThePair) {
    for (const auto& pair : {support::five_three(), support::nine_seven()})
        for (bool exchanged : {false, true})
            for (int J = 0; J <= 7; ++J)
                for (int L = 0; L <= J; ++L) {
                    SCOPED_TRACE(testing::Message() << pair.name << (exchanged ? " exchanged" : "") << " J " << J
                                                    << " L " << L);
                    const Vec& ht = exchanged ? pair.synthesis : pair.analysis;
                    const Vec& h = exchanged ? pair.analysis : pair.synthesis;
                    const int n = 1 << J;
                    const Vec x = random_vec(n, 10 * J + L);
                    expect_near(recompose(decompose(x, n, L, ht, h), n, L, ht, h), x, 1e-13);
                }
}

// Reconstruction holds for both orders of the pair, so it cannot tell whether the two filters were
// swapped on the way. This shows that the order does change the coefficients.
TEST(SymmetricTransforms, ExchangingThePairGivesOtherCoefficients) {
    const auto pair = support::nine_seven();
    const Vec x = random_vec(32, 5);
    const Vec forward = decompose(x, 32, 0, pair.analysis, pair.synthesis);
    const Vec exchanged = decompose(x, 32, 0, pair.synthesis, pair.analysis);
    EXPECT_NE(forward, exchanged);
}

// Here J = 4, so L = 4 or more leaves no level to run and both directions must return the input
// exactly. A negative L must act as 0, the full depth.
TEST(SymmetricTransforms, LevelsOutsideTheRangeAreClamped) {
    const auto pair = support::nine_seven();
    const Vec x = random_vec(16, 6);
    const auto& ht = pair.analysis;
    const auto& h = pair.synthesis;
    for (int L : {4, 5, 1000}) {
        EXPECT_EQ(decompose(x, 16, L, ht, h), x) << "L " << L;
        EXPECT_EQ(recompose(x, 16, L, ht, h), x) << "L " << L;
    }
    for (int L : {-1, -7}) {
        EXPECT_EQ(decompose(x, 16, L, ht, h), decompose(x, 16, 0, ht, h)) << "L " << L;
        EXPECT_EQ(recompose(x, 16, L, ht, h), recompose(x, 16, 0, ht, h)) << "L " << L;
    }
}

// For n = 1 there is nothing to split, whatever L is: below the range, inside it or above it. The
// value must come back exactly, with no filter gain applied.
TEST(SymmetricTransforms, SingleSampleIsItsOwnTransform) {
    const auto pair = support::nine_seven();
    for (int L : {-1, 0, 3}) {
        EXPECT_EQ(decompose({0.25}, 1, L, pair.analysis, pair.synthesis), Vec{0.25});
        EXPECT_EQ(recompose({0.25}, 1, L, pair.analysis, pair.synthesis), Vec{0.25});
    }
}

// Each column transformed within the matrix must equal the same column transformed alone, exactly.
// This would catch a filter wrapping into the neighbouring column, or scratch contents carried
// from one column to the next.
TEST(SymmetricTransforms, ColumnsAreTransformedOneByOne) {
    const auto pair = support::nine_seven();
    const int n = 16, ncols = 3, L = 1;
    const Vec x = random_vec(n * ncols, 8);
    const Vec w = decompose(x, n, L, pair.analysis, pair.synthesis);
    const Vec back = recompose(w, n, L, pair.analysis, pair.synthesis);
    for (int c = 0; c < ncols; ++c) {
        const Vec column(x.begin() + c * n, x.begin() + (c + 1) * n);
        const Vec wc(w.begin() + c * n, w.begin() + (c + 1) * n);
        EXPECT_EQ(wc, decompose(column, n, L, pair.analysis, pair.synthesis)) << "column " << c;
        EXPECT_EQ(Vec(back.begin() + c * n, back.begin() + (c + 1) * n),
                  recompose(wc, n, L, pair.analysis, pair.synthesis))
            << "column " << c;
    }
}

// Random filters of any length, the two lengths different, several columns: the fast
// transforms give the literal transforms' bits.
TEST(SymmetricTransforms, MatchLiteralTransformsBitForBit) {
    const int taps[][2] = {{9, 7}, {7, 9}, {5, 3}, {1, 1}, {0, 3}, {3, 0}, {2, 4}, {6, 5}, {17, 33}};
    unsigned seed = 50;
    // For small J the list of L reaches outside the range: J = 0 gives -1, 0, 1, -1, 0, so
    // clamping at both ends is compared too.
    for (const auto& [mt, m] : taps)
        for (int J : {0, 1, 2, 3, 6})
            for (int L : {-1, 0, 1, J - 1, J}) {
                SCOPED_TRACE(testing::Message() << "mt " << mt << " m " << m << " J " << J << " L " << L);
                const int n = 1 << J, ncols = 3;
                const Vec ht = random_vec(mt, seed++), h = random_vec(m, seed++);
                const Vec x = random_vec(n * ncols, seed++);
                // The high-pass filters are random here rather than mirrored, so the kernels must
                // use the taps they are given. Their lengths still cross: gt has m taps and g has
                // mt.
                const Vec gt = random_vec(m, seed++), g = random_vec(mt, seed++);
                Vec fast(x.size()), slow(x.size()), a(n), b(n);
                symmetric::dpwt(x.data(), n, ncols, L, J, gt.data(), ht.data(), mt, m, fast.data(), a.data());
                literal_symmetric::dpwt(x.data(), n, ncols, L, J, gt.data(), ht.data(), mt, m, slow.data(), a.data());
                // memcmp is stricter than ==: it tells -0.0 from 0.0, so a reordered sum or a
                // skipped zero term shows up.
                ASSERT_EQ(0, std::memcmp(fast.data(), slow.data(), fast.size() * sizeof(double)));
                symmetric::idpwt(x.data(), n, ncols, L, J, g.data(), h.data(), mt, m, fast.data(), a.data(), b.data());
                literal_symmetric::idpwt(x.data(), n, ncols, L, J, g.data(), h.data(), mt, m, slow.data(), a.data(),
                                         b.data());
                ASSERT_EQ(0, std::memcmp(fast.data(), slow.data(), fast.size() * sizeof(double)));
            }
}

// Both transforms on 2, 3, 7 and all threads give the one-thread bits, with the scratch lines
// scratch_lines asks for on that many threads (guarded, so that a line's writes stay in it):
// one signal below and just above the length whose first levels are fused, with filters of
// both parities, short and too long to fuse, and levels that stop inside the fused ones;
// matrices of short columns below and just above the size whose columns go to threads, and odd
// shapes (one- and two-sample columns by the thousand, a few columns too short to split and too
// few to share well, long columns of a matrix).
TEST(SymmetricTransforms, ThreadsGiveTheOneThreadBits) {
    // The field pair is an index into the pairs vector built below: 0 is nine-seven, 1 is
    // five-three, 2 has 13 and 6 taps, 3 has 71 and 4.
    struct Case {
        int J, ncols, L, pair;
    };
    const Case cases[] = {{18, 1, 0, 0},  {19, 1, 0, 0}, {19, 1, 17, 0}, {19, 1, 16, 0}, {19, 1, 3, 1},
                          {19, 1, 0, 2},  {19, 1, 10, 3}, {10, 63, 0, 0}, {10, 64, 2, 0}, {0, 70000, 0, 0},
                          {1, 40000, 0, 0}, {16, 3, 5, 0}, {17, 2, 0, 0}, {19, 2, 4, 2}};
    unsigned seed = 300;
    struct Filters {
        Vec ht, h, gt, g;
    };
    std::vector<Filters> pairs;
    for (const auto& taps : {std::pair<Vec, Vec>{support::nine_seven().analysis, support::nine_seven().synthesis},
                             {support::five_three().analysis, support::five_three().synthesis},
                             {random_vec(13, seed), random_vec(6, seed + 1)},
                             {random_vec(71, seed + 2), random_vec(4, seed + 3)}})
        pairs.push_back({taps.first, taps.second, mirrored(taps.second), mirrored(taps.first)});
    auto run = [&](const Case& c, const Vec& x, bool forward) {
        const Filters& f = pairs[c.pair];
        const int mt = static_cast<int>(f.ht.size()), m = static_cast<int>(f.h.size());
        const int n = 1 << c.J;
        // The line count is asked for inside run, so set_threads has to come before each call; the
        // scratch is then sized for the thread count in force.
        const int lines = symmetric::scratch_lines(n, c.ncols);
        guarded::Buffer out(static_cast<long long>(x.size()));
        // A scratch line is n values for the forward transform but n / 2 for the inverse, which
        // gets all its lines through one pointer and null for the other.
        guarded::Buffer scratch(static_cast<long long>(forward ? n : n / 2) * lines, 3.0);
        if (forward)
            symmetric::dpwt(x.data(), n, c.ncols, c.L, c.J, f.gt.data(), f.ht.data(), mt, m, out.data(),
                            scratch.data(), lines);
        else
            symmetric::idpwt(x.data(), n, c.ncols, c.L, c.J, f.g.data(), f.h.data(), mt, m, out.data(),
                             scratch.data(), nullptr, lines);
        EXPECT_TRUE(out.intact() && scratch.intact()) << (forward ? "dpwt" : "idpwt") << " wrote outside";
        return out.values();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n 2^" << c.J << " columns " << c.ncols << " L " << c.L << " pair " << c.pair);
        const Vec x = random_vec((1LL << c.J) * c.ncols, seed++);
        // The one-thread results are the reference, so they are computed before the loop changes
        // the count. The same random x serves as signal for dpwt and as coefficients for idpwt.
        parallel::set_threads(1);
        const Vec want_w = run(c, x, true), want_x = run(c, x, false);
        for (int threads : {2, 3, 7, 0}) {
            parallel::set_threads(threads);
            EXPECT_TRUE(guarded::same_bits(run(c, x, true), want_w)) << "dpwt on " << threads << " threads";
            EXPECT_TRUE(guarded::same_bits(run(c, x, false), want_x)) << "idpwt on " << threads << " threads";
        }
    }
    // The thread count outlives this test, so it is put back to 0, all threads, for the tests that
    // follow.
    parallel::set_threads(0);
}

}  // namespace
