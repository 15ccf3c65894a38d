// The DCT-IV and the FFT pair under it: bit for bit against the literal versions, then
// against exact transforms and the transform's own properties.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "kernels/trig/dct4.h"
#include "tests/literal/trig.h"
#include "tests/unit/trig_testing.h"

namespace {

using trig_testing::exact_dct4;
using trig_testing::first_difference;
using trig_testing::max_abs_diff;
using trig_testing::uniform;

// The work area of 8n values starts as NaN, so any slot read before it is written would spread NaN
// into the result and fail the comparisons. The length is taken from x and must be a power of two.
std::vector<double> dct4(const std::vector<double>& x) {
    const int n = static_cast<int>(x.size());
    std::vector<double> y(n), w(8 * n, std::numeric_limits<double>::quiet_NaN());
    trig::CosineTransform4(x.data(), y.data(), w.data(), n);
    return y;
}

// The step expression starts at 0, moves to 1 and then doubles, so the empty transform is covered
// along with 1, 2, 4 up to 4096. Each complex point takes two doubles, which is why the arrays
// hold 2 * nn.
TEST(TrigFour1, MatchesLiteralBitForBit) {
    for (unsigned nn = 0; nn <= 4096; nn = nn ? 2 * nn : 1) {
        for (int isign : {+1, -1}) {
            std::vector<double> fast = uniform(2 * nn, 100 + nn), slow = fast;
            trig::four1(fast.data(), nn, isign);
            literal::four1(slow.data(), nn, isign);
            EXPECT_EQ(first_difference(fast.data(), slow.data(), 2 * nn), -1)
                << "nn = " << nn << ", isign = " << isign;
        }
    }
}

// Here n counts real values, not complex points, and only the positive sign is exercised.
TEST(TrigRealft, MatchesLiteralBitForBit) {
    for (unsigned n = 4; n <= 8192; n *= 2) {
        std::vector<double> fast = uniform(n, 200 + n), slow = fast;
        trig::realft(fast.data(), n, 1);
        literal::realft(slow.data(), n, 1);
        EXPECT_EQ(first_difference(fast.data(), slow.data(), n), -1) << "n = " << n;
    }
}

// The literal version gets a zeroed work area while dct4 fills its own with NaN, so equal bits
// also show that the result does not depend on what the area held.
TEST(TrigCosineTransform4, MatchesLiteralBitForBitWhateverTheWorkAreaHeld) {
    // Beyond 4096 the fast path works in cache-sized blocks first: cover that too.
    for (int n = 1; n <= 32768; n *= 2) {
        for (unsigned seed : {1u, 2u}) {
            const std::vector<double> x = uniform(n, seed * 7919 + n);
            std::vector<double> slow(n), w(8 * n);
            literal::CosineTransform4(x.data(), slow.data(), w.data(), n);
            EXPECT_EQ(first_difference(dct4(x).data(), slow.data(), n), -1) << "n = " << n;
        }
    }
}

// The fast path skips arithmetic on operands known to be zero; it must still give the
// literal bits where that matters most: signed zeros, infinities, NaNs, subnormals.
TEST(TrigCosineTransform4, MatchesLiteralBitForBitOnSpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    // Every input has a power-of-two length, as the transform requires. The last row overflows on
    // purpose: 1e308 + 1e308 is past the largest double, so infinities arise midway and must arise
    // at the same places in both versions. The row with tiny stays in the subnormal range, where
    // rounding is coarsest.
    const std::vector<std::vector<double>> inputs = {
        {-0.0},
        {0.0},
        {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0},
        {0.0, -0.0, 0.0, -0.0, 1.0, -0.0, -1.0, 0.0},
        {-0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 2.5},
        {inf, 0.0, -0.0, 1.0},
        {-inf, inf, 0.0, 0.0},
        {nan, -0.0, 0.0, 3.0, -0.0, -0.0, 0.0, 0.0},
        {tiny, -tiny, 0.0, -0.0, tiny, 1e-310, -1e-310, 0.0},
        {1e308, -1e308, 1e308, 1e308},
    };
    for (const std::vector<double>& x : inputs) {
        const int n = static_cast<int>(x.size());
        std::vector<double> slow(n), w(8 * n);
        literal::CosineTransform4(x.data(), slow.data(), w.data(), n);
        const std::vector<double> fast = dct4(x);
        const long at = first_difference(fast.data(), slow.data(), n);
        EXPECT_EQ(at, -1) << "n = " << n << ": " << (at >= 0 ? fast[at] : 0) << " vs "
                          << (at >= 0 ? slow[at] : 0);
    }
    // Sparse random signals with signed zeros at every length.
    for (int n = 1; n <= 1024; n *= 2) {
        // Only every third sample keeps its random value. The others become zeros whose sign
        // follows the parity of j: j = 1 gives -0.0, j = 2 gives 0.0, j = 4 gives 0.0 and j = 5
        // gives -0.0.
        std::vector<double> x = uniform(n, 900 + n);
        for (int j = 0; j < n; ++j)
            if (j % 3 != 0) x[j] = (j % 2) ? -0.0 : 0.0;
        std::vector<double> slow(n), w(8 * n);
        literal::CosineTransform4(x.data(), slow.data(), w.data(), n);
        EXPECT_EQ(first_difference(dct4(x).data(), slow.data(), n), -1) << "n = " << n;
    }
}

// Passing one pointer as both input and output must give the same bits as separate arrays, so the
// kernel may not write an output while it still needs the input in that place.
TEST(TrigCosineTransform4, OutputMayBeTheInput) {
    const std::vector<double> x = uniform(64, 5);
    std::vector<double> inplace = x, w(8 * 64);
    trig::CosineTransform4(inplace.data(), inplace.data(), w.data(), 64);
    EXPECT_EQ(first_difference(inplace.data(), dct4(x).data(), 64), -1);
}

// Naive DFT with kernel exp(sign 2 pi i j k / n) in long double.
std::vector<std::complex<long double>> naive_dft(const std::vector<std::complex<long double>>& z,
                                                 int sign) {
    const long long n = static_cast<long long>(z.size());
    std::vector<std::complex<long double>> out(n);
    for (long long k = 0; k < n; ++k) {
        std::complex<long double> sum = 0;
        for (long long j = 0; j < n; ++j) {
            // The kernel has period n in j * k, so the product is reduced first and the angle
            // stays within one turn: n = 8, j = 5, k = 3 gives 15 mod 8 = 7. Large products then
            // cost no accuracy. The long long type keeps the product from overflowing.
            const long long r = (j * k) % n;
            const std::complex<long double> e(trig_testing::cos_pi_ratio(2 * r, n),
                                              sign * trig_testing::sin_pi_ratio(2 * r, n));
            sum += z[j] * e;
        }
        out[k] = sum;
    }
    return out;
}

// Neither sign divides by nn, so a transform followed by the opposite sign would return the input
// times nn. The sums grow with nn, and the tolerance grows with them.
TEST(TrigFour1, IsTheUnnormalisedDftForBothSigns) {
    for (unsigned nn : {1u, 2u, 4u, 16u, 256u}) {
        for (int isign : {+1, -1}) {
            std::vector<double> a = uniform(2 * nn, nn);
            std::vector<std::complex<long double>> z(nn);
            // The points must be copied out before four1 runs, because it overwrites a with the
            // spectrum.
            for (unsigned v = 0; v < nn; ++v) z[v] = {a[2 * v], a[2 * v + 1]};
            trig::four1(a.data(), nn, isign);
            const auto want = naive_dft(z, isign);
            for (unsigned v = 0; v < nn; ++v) {
                EXPECT_NEAR(a[2 * v], static_cast<double>(want[v].real()), 1e-13 * nn);
                EXPECT_NEAR(a[2 * v + 1], static_cast<double>(want[v].imag()), 1e-13 * nn);
            }
        }
    }
}

// For real input F[0] and F[n/2] have no imaginary part, so both fit in the first pair: a[0] holds
// F[0] and a[1] holds F[n/2]. Bins 1 to n/2 - 1 follow as real and imaginary parts, so n reals
// fill exactly n slots. The remaining bins are conjugates of these.
TEST(TrigRealft, PacksTheHalfSpectrumWithPositiveExponent) {
    for (unsigned n : {4u, 8u, 32u, 512u}) {
        std::vector<double> a = uniform(n, n + 1);
        std::vector<std::complex<long double>> z(a.begin(), a.end());
        trig::realft(a.data(), n, 1);
        const auto F = naive_dft(z, +1);
        const double tol = 1e-13 * n;
        EXPECT_NEAR(a[0], static_cast<double>(F[0].real()), tol);
        EXPECT_NEAR(a[1], static_cast<double>(F[n / 2].real()), tol);
        for (unsigned k = 1; k < n / 2; ++k) {
            EXPECT_NEAR(a[2 * k], static_cast<double>(F[k].real()), tol) << "n " << n << " k " << k;
            EXPECT_NEAR(a[2 * k + 1], static_cast<double>(F[k].imag()), tol) << "n " << n << " k " << k;
        }
    }
}

TEST(TrigCosineTransform4, AgreesWithTheDefinition) {
    for (int n = 1; n <= 1024; n *= 2) {
        const std::vector<double> x = uniform(n, 300 + n);
        // The bound follows the growth of rounding error: 3e-14 at n = 1 and about 4.2e-12 at n =
        // 1024, where sqrt(n) is 32 and log2(8n) is 13.
        EXPECT_LT(max_abs_diff(dct4(x), exact_dct4(x)), 1e-14 * std::sqrt(n) * std::log2(8 * n))
            << "n = " << n;
    }
}

TEST(TrigCosineTransform4, WorkedValues) {
    // n = 1: sqrt(2) cos(pi/4), one to rounding.
    EXPECT_NEAR(dct4({0.625})[0], 0.625, 1e-15);
    // Unit impulse of length 4: y[k] = sqrt(1/2) cos(pi (2k+1) / 16).
    const std::vector<double> y = dct4({1, 0, 0, 0});
    // The outputs fall from 0.7071 * cos(pi/16), about 0.6935, to 0.7071 * cos(7 pi/16), about
    // 0.1379.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(y[k], std::sqrt(0.5) * std::cos(M_PI * (2 * k + 1) / 16), 1e-15) << k;
}

// With this scaling the DCT-IV matrix is symmetric and orthogonal, so applying it twice gives the
// input back and needs no separate inverse. The bound is 2e-14 up to n = 256, then grows in
// proportion to n, reaching 3.2e-13 at 4096.
TEST(TrigCosineTransform4, IsItsOwnInverseAndKeepsEnergy) {
    for (int n = 1; n <= 4096; n *= 2) {
        const std::vector<double> x = uniform(n, 400 + n);
        const std::vector<double> y = dct4(x);
        // About 1e-14 at n = 256 for values of order one, growing slowly with n.
        EXPECT_LT(max_abs_diff(dct4(y), x), 2e-14 * std::fmax(1.0, n / 256.0)) << "n = " << n;
        // Energy is a sum over n squares, so its tolerance scales with n from the start.
        EXPECT_NEAR(trig_testing::energy(y), trig_testing::energy(x), 1e-13 * n) << "n = " << n;
    }
}

}  // namespace
