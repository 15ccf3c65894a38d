// The periodic primitives and transforms: bit-exact against the literal formulas, the
// worked values, and perfect reconstruction with orthonormal filters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernels/periodic/filters.h"
#include "kernels/periodic/transforms.h"
#include "tests/literal/periodic.h"
#include "tests/support/call.h"
#include "tests/support/filters.h"

namespace {

using support::highpass;
using support::log2_of;

using Vec = std::vector<double>;
using support::random_values;

// Filter lengths 0..12 against signal lengths 1..64: short signals make windows wrap
// around several times, long ones exercise the interior paths.
TEST(PeriodicPrimitives, MatchLiteralFormulasBitForBit) {
    unsigned seed = 1;
    for (int m = 0; m <= 12; ++m) {
        for (int n : {1, 2, 3, 4, 6, 8, 13, 16, 64}) {
            const Vec h = random_values(m, seed++), x = random_values(n, seed++);
            const int half = n / 2;
            // Outputs are surrounded by sentinels to catch writes outside their range.
            auto run = [&](auto fast, auto slow, int out_len) {
                Vec a(out_len + 2, 7.0), b(out_len + 2, 7.0);
                fast(x.data(), n, h.data(), m, a.data() + 1);
                slow(x.data(), n, h.data(), m, b.data() + 1);
                ASSERT_EQ(a, b) << "m=" << m << " n=" << n;
                EXPECT_EQ(a.front(), 7.0);
                EXPECT_EQ(a.back(), 7.0);
            };
            run(periodic::downlo, literal::downlo, half);
            run(periodic::downhi, literal::downhi, half);
            run(periodic::uplo, literal::uplo, 2 * n);
            run(periodic::uphi, literal::uphi, 2 * n);
        }
    }
}

TEST(PeriodicPrimitives, WorkedCases) {
    const double x0 = 0.3, x1 = -1.7;
    const Vec h = {0.5, -0.25, 2.0, 3.0}, g = highpass(h);
    EXPECT_EQ(g, (Vec{0.5, 0.25, 2.0, -3.0}));

    double y = 0.0;  // a filter longer than the signal wraps, added in tap order
    const Vec x = {x0, x1};
    periodic::downlo(x.data(), 2, h.data(), 4, &y);
    EXPECT_EQ(y, ((h[0] * x0 + h[1] * x1) + h[2] * x0) + h[3] * x1);
    periodic::downhi(x.data(), 2, g.data(), 4, &y);
    EXPECT_EQ(y, ((g[0] * x1 + g[1] * x0) + g[2] * x1) + g[3] * x0);

    const Vec c = {2.5};  // n = 1: every tap meets the one coefficient
    Vec up(2);
    periodic::uplo(c.data(), 1, h.data(), 4, up.data());
    EXPECT_EQ(up, (Vec{h[0] * 2.5 + h[2] * 2.5, h[1] * 2.5 + h[3] * 2.5}));

    const Vec one = {1.5};  // m = 1
    Vec d = {4.0, 5.0}, spread(4, 9.0);
    periodic::uplo(d.data(), 2, one.data(), 1, spread.data());
    EXPECT_EQ(spread, (Vec{6.0, 0.0, 7.5, 0.0}));
    periodic::uphi(d.data(), 2, one.data(), 1, spread.data());
    EXPECT_EQ(spread, (Vec{0.0, 6.0, 0.0, 7.5}));
}

TEST(PeriodicPrimitives, EmptyFilterWritesZerosAndNothingElse) {
    const Vec x = {1, 2, 3, 4};
    Vec y(4, 9.0);
    periodic::downlo(x.data(), 4, nullptr, 0, y.data());
    EXPECT_EQ(y, (Vec{0, 0, 9, 9}));
    Vec z(8, 9.0);
    periodic::uphi(x.data(), 4, nullptr, 0, z.data());
    EXPECT_EQ(z, Vec(8, 0.0));
}

TEST(PeriodicPrimitives, AddDoubleMayWriteItsInput) {
    Vec a = {1, 2, 3};
    const Vec b = {10, 20, 30};
    periodic::adddouble(a.data(), b.data(), 3, a.data());
    EXPECT_EQ(a, (Vec{11, 22, 33}));
    periodic::copyadd(b.data(), a.data(), 3);
    EXPECT_EQ(a, (Vec{21, 42, 63}));
    Vec out(2);
    periodic::copydouble(b.data(), 1, out.data(), 2);
    EXPECT_EQ(out, (Vec{20, 30}));
}

// One step of analysis and synthesis rebuilds every even-length signal, also when the
// filter is longer than the signal.
TEST(PeriodicPrimitives, OneStepReconstructs) {
    for (const Vec& h : {support::haar(), support::daubechies4(), support::daubechies8()}) {
        const Vec g = highpass(h);
        const int m = static_cast<int>(h.size());
        for (int n : {2, 4, 6, 10, 32}) {
            const Vec x = random_values(n, static_cast<unsigned>(n + m));
            Vec lo(n / 2), hi(n / 2), a(n), b(n), back(n);
            periodic::downlo(x.data(), n, h.data(), m, lo.data());
            periodic::downhi(x.data(), n, g.data(), m, hi.data());
            periodic::uplo(lo.data(), n / 2, h.data(), m, a.data());
            periodic::uphi(hi.data(), n / 2, g.data(), m, b.data());
            periodic::adddouble(a.data(), b.data(), n, back.data());
            for (int i = 0; i < n; ++i) EXPECT_NEAR(back[i], x[i], 1e-14) << "m=" << m << " n=" << n;
        }
    }
}

// The multilevel transform, written out from the primitives the obvious way.
Vec literal_dpwt(const Vec& x, int L, const Vec& h) {
    const int n = static_cast<int>(x.size());
    const int m = static_cast<int>(h.size());
    const Vec g = highpass(h);
    Vec y = x, scratch(n);
    for (int b = n; b > 1 && b > (1 << (L < 0 ? 0 : L)); b /= 2) {
        scratch.assign(y.begin(), y.begin() + b);
        literal::downlo(scratch.data(), b, h.data(), m, y.data());
        literal::downhi(scratch.data(), b, g.data(), m, y.data() + b / 2);
    }
    return y;
}

TEST(PeriodicTransform, MatchesStepByStepAnalysisAndInverts) {
    const Vec h = support::daubechies8(), g = highpass(h);
    for (int J = 0; J <= 9; ++J) {
        const int n = 1 << J;
        const Vec x = random_values(2 * n, static_cast<unsigned>(J));  // two columns
        for (int L = -2; L <= J + 1; ++L) {
            Vec y(2 * n), back(2 * n), s1(n), s2(n);
            periodic::dpwt(x.data(), n, 2, L, J, g.data(), h.data(), 8, y.data(), s1.data());
            for (int c = 0; c < 2; ++c) {
                const Vec column(x.begin() + c * n, x.begin() + (c + 1) * n);
                ASSERT_EQ(Vec(y.begin() + c * n, y.begin() + (c + 1) * n), literal_dpwt(column, L, h))
                    << "J=" << J << " L=" << L;
            }
            periodic::idpwt(y.data(), n, 2, L, J, g.data(), h.data(), 8, back.data(), s1.data(), s2.data());
            for (int i = 0; i < 2 * n; ++i) ASSERT_NEAR(back[i], x[i], 1e-12) << "J=" << J << " L=" << L;
            if (L >= J) {
                EXPECT_EQ(y, x);
            }
        }
    }
}

TEST(PeriodicTransform2D, WorkedCasesAndReconstruction) {
    const Vec h = support::haar(), g = highpass(h);
    const Vec image = {1, 3, 2, 4};  // ((1, 2), (3, 4)) column by column
    Vec out(4), scratch3(6), scratch4(8), back(4);
    periodic::dpwt2(image.data(), 2, 2, 0, 1, g.data(), h.data(), 2, out.data(), scratch3.data());
    const Vec want = {5, 2, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], want[i], 1e-14);
    periodic::idpwt2(out.data(), 2, 2, 0, 1, g.data(), h.data(), 2, back.data(), scratch4.data());
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], image[i], 1e-14);

    Vec ramp(16), coeffs(16), s3(12);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) ramp[r + 4 * c] = 4 * r + c + 1;
    periodic::dpwt2(ramp.data(), 4, 4, 1, 2, g.data(), h.data(), 2, coeffs.data(), s3.data());
    const double rows_want[4][4] = {{7, 11, 1, 1}, {23, 27, 1, 1}, {4, 4, 0, 0}, {4, 4, 0, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(coeffs[r + 4 * c], rows_want[r][c], 1e-13);

    const Vec d8 = support::daubechies8(), g8 = highpass(d8);
    for (int J = 0; J <= 5; ++J) {
        const int n = 1 << J;
        const Vec x = random_values(n * n, static_cast<unsigned>(100 + J));
        for (int L = -1; L <= J; ++L) {
            Vec y(n * n), z(n * n), t3(3 * n), t4(4 * n);
            periodic::dpwt2(x.data(), n, n, L, J, g8.data(), d8.data(), 8, y.data(), t3.data());
            periodic::idpwt2(y.data(), n, n, L, J, g8.data(), d8.data(), 8, z.data(), t4.data());
            for (int i = 0; i < n * n; ++i) ASSERT_NEAR(z[i], x[i], 1e-12) << "J=" << J << " L=" << L;
            if (L >= J) {
                EXPECT_EQ(y, x);
            }
        }
    }
}

TEST(PeriodicTransform2D, StridedCopies) {
    const Vec a = {0, 1, 2, 3, 4, 5, 6, 7, 8};  // 3 x 3
    Vec row(3);
    periodic::unpackdouble(a.data(), 3, 3, 1, row.data());
    EXPECT_EQ(row, (Vec{1, 4, 7}));
    Vec b(9, 0.0);
    periodic::packdouble(row.data(), 3, 3, 2, b.data());
    EXPECT_EQ(b, (Vec{0, 0, 1, 0, 0, 4, 0, 0, 7}));
}

}  // namespace
