// The cosine packet table and its synthesis, as kernels: bit for bit against the literal
// loops, worked foldings, and the properties that make every level an orthonormal basis.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kernels/cosine_packets/local_cosine.h"
#include "tests/literal/cosine_packets.h"
#include "tests/support/call.h"
#include "tests/support/paths.h"

namespace {

namespace cp = cosine_packets;
namespace lit = cosine_packets_literal;
using Vec = std::vector<double>;

void expect_same_bits(const Vec& fast, const Vec& literal, const char* what) {
    ASSERT_EQ(fast.size(), literal.size()) << what;
    for (size_t i = 0; i < fast.size(); ++i)
        EXPECT_EQ(0, std::memcmp(&fast[i], &literal[i], sizeof(double)))
            << what << " differs at " << i << ": " << fast[i] << " vs " << literal[i];
}

double max_abs_difference(const double* a, const double* b, int n) {
    double worst = 0.0;
    for (int i = 0; i < n; ++i) worst = std::fmax(worst, std::fabs(a[i] - b[i]));
    return worst;
}

double max_abs_difference(const Vec& a, const Vec& b) {
    EXPECT_EQ(a.size(), b.size());
    return max_abs_difference(a.data(), b.data(), static_cast<int>(a.size()));
}

double energy(const double* x, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += x[i] * x[i];
    return s;
}

// The orthonormal DCT-IV by its defining sum, in long double: an oracle independent of
// the FFT route.
Vec direct_dct4(const double* x, int n) {
    Vec y(n);
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int k = 0; k < n; ++k) {
        long double s = 0.0L;
        for (int j = 0; j < n; ++j) s += x[j] * std::cos(pi * (2 * j + 1) * (2 * k + 1) / (4.0L * n));
        y[k] = static_cast<double>(std::sqrt(2.0L / n) * s);
    }
    return y;
}

// Rounding allowance for values of order 1 after a transform of length n and back.
double tolerance(int n) { return 4e-15 + 2e-15 * std::sqrt(static_cast<double>(n)); }

// The kernels with their work areas laid out as the gateways lay them out, filled with
// noise first: nothing may depend on what the scratch held.
using TreeKernel = void (*)(const double*, double*, double*, double*, double*, double*, double*, int, int);
using SynthesisKernel = void (*)(const double*, int, int, double*, double*, double*, double*, double*,
                                 double*, double*, double*);

Vec analyse(const Vec& x, int D, TreeKernel kernel = cp::LocalCosineTree, const Vec* start = nullptr) {
    const int n = static_cast<int>(x.size());
    Vec T = start ? *start : Vec(static_cast<size_t>(n) * (D + 1), 0.0);
    Vec s = support::random_values(13LL * n, 99);
    double* w = s.data();
    kernel(x.data(), T.data(), w, w + 8 * n, w + 9 * n, w + 10 * n, w + 11 * n, D, n);
    return T;
}

Vec synthesise(const Vec& T, int n, int D, SynthesisKernel kernel = cp::cpsynthesis) {
    Vec out = support::random_values(n, 98);
    Vec s = support::random_values(14LL * n, 97);
    double* b = s.data();
    kernel(T.data(), n, D, out.data(), b, b + n, b + 2 * n, b + 3 * n, b + 4 * n, b + 5 * n, b + 6 * n);
    return out;
}

struct Size {
    int n;
    int D;
};

TEST(CosinePacketsTable, TreeMatchesLiteralBitForBit) {
    // From one sample to long signals, no bell (D = J, D > J) to the widest (D = 0).
    const Size sizes[] = {{1, 0}, {2, 0},  {2, 1},  {4, 2},   {8, 2},    {16, 3},   {64, 6},
                          {32, 8}, {128, 3}, {512, 0}, {1024, 5}, {4096, 12}, {16, -1}};
    unsigned seed = 200;
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << "n " << s.n << " D " << s.D);
        const Vec x = support::random_values(s.n, ++seed);
        const Vec start = support::random_values(static_cast<long long>(s.n) * (s.D + 1), ++seed);
        expect_same_bits(analyse(x, s.D, cp::LocalCosineTree, &start),
                         analyse(x, s.D, lit::LocalCosineTree, &start), "table");
    }
}

TEST(CosinePacketsTable, SynthesisMatchesLiteralBitForBit) {
    const Size sizes[] = {{1, 0}, {2, 1}, {8, 2}, {16, 3}, {64, 6}, {256, 0}, {256, 4}, {2048, 7}};
    unsigned seed = 300;
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << "n " << s.n << " D " << s.D);
        const Vec T = support::random_values(static_cast<long long>(s.n) * (s.D + 1), ++seed);
        expect_same_bits(synthesise(T, s.n, s.D), synthesise(T, s.n, s.D, lit::cpsynthesis), "signal");
        const Vec x = support::random_values(s.n, ++seed);
        expect_same_bits(synthesise(analyse(x, s.D), s.n, s.D),
                         synthesise(analyse(x, s.D), s.n, s.D, lit::cpsynthesis), "rebuilt signal");
    }
}

// The table and the synthesis on every vector path, with the DCT-IV tables of every level
// kept between calls (the plug-ins' way: w of 4n, M and P of n/2) and with the 8n work
// area that builds them when they are not kept, every buffer one double off its alignment:
// the literal bits, from one sample to lengths past the DCT-IV's blocking.
TEST(CosinePacketsTable, BothWaysMatchLiteralOnEveryPath) {
    const Size sizes[] = {{1, 0}, {2, 1}, {8, 2}, {16, 0}, {64, 3}, {256, 8}, {1024, 2}, {4096, 4}, {65536, 4},
                          {131072, 1}, {32, 9}};
    testing_support::for_each_path([&] {
        unsigned seed = 400;
        for (const Size& s : sizes) {
            SCOPED_TRACE(testing::Message() << "n " << s.n << " D " << s.D);
            const int n = s.n;
            const long long cells = static_cast<long long>(n) * (s.D + 1);
            const Vec x = support::random_values(n, ++seed);
            const Vec want = analyse(x, s.D, lit::LocalCosineTree);
            const Vec rebuilt = synthesise(want, n, s.D, lit::cpsynthesis);
            Vec off(14LL * n + cells + 2 * n + 8, 5.0);  // one block, carved with an odd offset
            double* base = off.data() + 1;
            double* xs = base;
            double* T = xs + n;
            double* w = T + cells;
            std::copy(x.begin(), x.end(), xs);
            std::fill(T, T + cells, 0.0);  // levels finer than a sample stay as they are
            // The old work areas (13n and 14n)...
            cp::LocalCosineTree(xs, T, w, w + 8L * n, w + 9L * n, w + 10L * n, w + 11L * n, s.D, n);
            expect_same_bits(Vec(T, T + cells), want, "table, 8n work area");
            double* out = w + 14L * n;
            const int D = s.D < 31 && (1 << s.D) <= n ? s.D : -1;  // the synthesis needs D <= log2 n
            if (D >= 0) {
                cp::cpsynthesis(T, n, D, out, w, w + n, w + 2L * n, w + 3L * n, w + 4L * n, w + 5L * n, w + 6L * n);
                expect_same_bits(Vec(out, out + n), rebuilt, "synthesis, 8n work area");
            }
            // ... and the plug-ins' compact ones with the kept tables.
            trig::Dct4Levels levels;
            Vec spare(trig::keep_dct4_levels(n, s.D, &levels) + 1);
            trig::build_dct4_levels(&levels, spare.data());
            const long half = n / 2;
            std::fill(T, T + cells, 0.0);
            cp::LocalCosineTree(xs, T, w, w + 4L * n, w + 4L * n + half, w + 4L * n + 2 * half,
                                w + 5L * n + 2 * half, s.D, n, levels);
            expect_same_bits(Vec(T, T + cells), want, "table, kept tables");
            if (D >= 0) {
                trig::Dct4Levels synthesis_levels;
                Vec more(trig::keep_dct4_levels(n, D, &synthesis_levels) + 1);
                trig::build_dct4_levels(&synthesis_levels, more.data());
                double* b = w;
                cp::cpsynthesis(T, n, D, out, b, b + half, b + 2 * half, b + 2 * half + n, b + 2 * half + 2L * n,
                                b + 2 * half + 3L * n, b + 2 * half + 4L * n, synthesis_levels);
                expect_same_bits(Vec(out, out + n), rebuilt, "synthesis, kept tables");
            }
        }
    });
}

TEST(CosinePacketsTable, ColumnZeroIsTheDct4OfTheSignal) {
    const Vec x = support::random_values(64, 5);
    const Vec want = direct_dct4(x.data(), 64);
    for (int D : {0, 1, 3, 6}) {
        const Vec T = analyse(x, D);
        EXPECT_LT(max_abs_difference(T.data(), want.data(), 64), tolerance(64)) << "D " << D;
    }
}

TEST(CosinePacketsTable, EveryColumnKeepsTheSignalsEnergy) {
    for (const Size& s : {Size{256, 8}, Size{256, 5}, Size{1024, 3}, Size{2, 1}}) {
        const Vec x = support::random_values(s.n, 6 + s.D);
        const double e = energy(x.data(), s.n);
        const Vec T = analyse(x, s.D);
        for (int d = 0; d <= s.D; ++d)
            EXPECT_NEAR(energy(T.data() + static_cast<size_t>(d) * s.n, s.n), e, 1e-13 * e)
                << "n " << s.n << " D " << s.D << " column " << d;
    }
}

// n = 8, D = 2: a one-sample bell (P = sin(3 pi/8), M = cos(3 pi/8)) folds across 3|4 at
// level 1 and across 1|2, 3|4, 5|6 at level 2; the outer samples stay as they are.
TEST(CosinePacketsTable, EightSamplesAtDepthTwoFoldAcrossEveryInnerBoundary) {
    const Vec x = {0.5, -1.25, 2.0, 0.75, -0.5, 1.5, -2.25, 1.0};
    const double P = std::sin(3 * M_PI / 8), M = std::cos(3 * M_PI / 8);
    const auto across = [&](int left, int right) {  // the folded pair at boundary left|right
        return std::pair<double, double>{P * x[left] - M * x[right], P * x[right] + M * x[left]};
    };
    const auto [b34l, b34r] = across(3, 4);
    const auto [b12l, b12r] = across(1, 2);
    const auto [b56l, b56r] = across(5, 6);
    const Vec level1[] = {{x[0], x[1], x[2], b34l}, {b34r, x[5], x[6], x[7]}};
    const Vec level2[] = {{x[0], b12l}, {b12r, b34l}, {b34r, b56l}, {b56r, x[7]}};

    const Vec T = analyse(x, 2);
    const Vec column0 = direct_dct4(x.data(), 8);
    EXPECT_LT(max_abs_difference(T.data(), column0.data(), 8), 1e-14);
    for (int b = 0; b < 2; ++b)
        EXPECT_LT(max_abs_difference(T.data() + 8 + 4 * b, direct_dct4(level1[b].data(), 4).data(), 4), 1e-14)
            << "level 1 block " << b;
    for (int b = 0; b < 4; ++b)
        EXPECT_LT(max_abs_difference(T.data() + 16 + 2 * b, direct_dct4(level2[b].data(), 2).data(), 2), 1e-14)
            << "level 2 block " << b;
}

TEST(CosinePacketsTable, DepthJLeavesOnePointTransformsOfTheSamples) {
    const Vec x = support::random_values(32, 7);
    const Vec T = analyse(x, 5);
    EXPECT_LT(max_abs_difference(T.data() + 5 * 32, x.data(), 32), 1e-15);
}

// Beyond J there is no bell either: the columns of the real levels are those of depth J,
// bit for bit, and the kernel leaves the rest as it found them. D = -1 touches nothing.
TEST(CosinePacketsTable, DepthsOutsideTheSignalComputeOnlyRealLevels) {
    const Vec x = support::random_values(8, 8);
    const Vec at_J = analyse(x, 3);
    const Vec start(8 * 31, -7.0);
    const Vec deep = analyse(x, 30, cp::LocalCosineTree, &start);
    expect_same_bits(Vec(deep.begin(), deep.begin() + 32), at_J, "levels 0 .. J");
    EXPECT_EQ(Vec(deep.begin() + 32, deep.end()), Vec(8 * 27, -7.0));

    Vec untouched(4, -7.0);
    Vec scratch(13 * 8, 0.0);
    double* w = scratch.data();
    cp::LocalCosineTree(x.data(), untouched.data(), w, w + 64, w + 72, w + 80, w + 88, -1, 8);
    EXPECT_EQ(untouched, Vec(4, -7.0));
}

TEST(CosinePacketsTable, BellHalfWidthIsHalfAFinestBlock) {
    EXPECT_EQ(cp::bell_halfwidth(8, 2), 1);
    EXPECT_EQ(cp::bell_halfwidth(1024, 0), 512);
    EXPECT_EQ(cp::bell_halfwidth(1024, 10), 0);
    EXPECT_EQ(cp::bell_halfwidth(1024, 30), 0);
    EXPECT_EQ(cp::bell_halfwidth(1, 0), 0);
}

// Keep only column d and the synthesis gives the signal back, for every level.
TEST(CosinePacketsTable, EachLevelAloneRebuildsTheSignal) {
    for (const Size& s : {Size{64, 4}, Size{16, 4}, Size{1, 0}, Size{512, 2}}) {
        const Vec x = support::random_values(s.n, 9 + s.n);
        const Vec T = analyse(x, s.D);
        for (int d = 0; d <= s.D; ++d) {
            Vec one(T.size(), 0.0);
            std::copy(T.begin() + static_cast<long>(d) * s.n, T.begin() + static_cast<long>(d + 1) * s.n,
                      one.begin() + static_cast<long>(d) * s.n);
            EXPECT_LT(max_abs_difference(synthesise(one, s.n, s.D), x), tolerance(s.n))
                << "n " << s.n << " D " << s.D << " column " << d;
        }
    }
}

TEST(CosinePacketsTable, FullTableRebuildsDepthPlusOneTimesTheSignal) {
    for (const Size& s : {Size{128, 3}, Size{32, 5}, Size{8, 0}}) {
        const Vec x = support::random_values(s.n, 10 + s.D);
        Vec want = x;
        for (double& v : want) v *= s.D + 1;
        EXPECT_LT(max_abs_difference(synthesise(analyse(x, s.D), s.n, s.D), want), (s.D + 1) * tolerance(s.n))
            << "n " << s.n << " D " << s.D;
    }
}

// A basis drawn from the tree: samples 0-7 from level 1, 8-11 from level 2, 12-15 from
// level 3.
TEST(CosinePacketsTable, MixedBasisRebuildsTheSignal) {
    const Vec x = support::random_values(16, 11);
    const Vec T = analyse(x, 3);
    Vec basis(T.size(), 0.0);
    const auto keep = [&](int d, int first, int last) {
        for (int r = first; r <= last; ++r) basis[d * 16 + r] = T[d * 16 + r];
    };
    keep(1, 0, 7);
    keep(2, 8, 11);
    keep(3, 12, 15);
    EXPECT_LT(max_abs_difference(synthesise(basis, 16, 3), x), tolerance(16));
}

TEST(CosinePacketsTable, SingleColumnSynthesisIsTheDct4) {
    const Vec c = support::random_values(128, 12);
    EXPECT_LT(max_abs_difference(synthesise(c, 128, 0), direct_dct4(c.data(), 128)), tolerance(128));
}

}  // namespace
