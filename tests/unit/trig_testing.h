// Shared pieces of the trigonometric kernel tests: inputs, exact references, bit equality.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace trig_testing {

// The same n and seed repeat the same values within one standard library, so a failing case can be
// rerun; values lie in [-1, 1).
inline std::vector<double> uniform(int n, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = dist(gen);
    return v;
}

// Compares representations rather than values: 0.0 and -0.0 count as different although == holds,
// and a NaN equals a NaN with the same payload.
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Index of the first element whose bits differ, or -1.
inline long first_difference(const double* a, const double* b, long n) {
    for (long i = 0; i < n; ++i)
        if (!same_bits(a[i], b[i])) return i;
    return -1;
}

// Walks the length of a, so b must hold at least as many elements; two empty vectors give 0.
inline double max_abs_diff(const std::vector<double>& a, const std::vector<double>& b) {
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::fmax(worst, std::fabs(a[i] - b[i]));
    return worst;
}

inline double energy(const std::vector<double>& v) {
    long double s = 0.0L;
    // Widening x before the product keeps both the square and the running sum in long double; the
    // only rounding to double is at the return.
    for (double x : v) s += static_cast<long double>(x) * x;
    return static_cast<double>(s);
}

const long double kPi = 3.141592653589793238462643383279502884L;

// cos(pi * num / den) for integers, reduced mod 2 den first so long double keeps precision.
inline long double cos_pi_ratio(long long num, long long den) {
    // Adding 2 * den to num adds a full turn of 2 pi, so the remainder leaves the cosine
    // unchanged: num = 9, den = 4 gives r = 1, the cosine of pi / 4. A negative num keeps its
    // sign, which is harmless for the same reason.
    const long long r = num % (2 * den);
    return std::cos(kPi * static_cast<long double>(r) / static_cast<long double>(den));
}
inline long double sin_pi_ratio(long long num, long long den) {
    const long long r = num % (2 * den);
    return std::sin(kPi * static_cast<long double>(r) / static_cast<long double>(den));
}

// Orthonormal DCT-IV by its definition.
inline std::vector<double> exact_dct4(const std::vector<double>& x) {
    // The 64-bit n makes the index products below 64-bit as well. Direct summation costs n * n
    // cosines, so this suits short lengths.
    const long long n = static_cast<long long>(x.size());
    std::vector<double> y(n);
    const long double s = std::sqrt(2.0L / n);
    for (long long k = 0; k < n; ++k) {
        long double sum = 0.0L;
        for (long long j = 0; j < n; ++j) sum += x[j] * cos_pi_ratio((2 * j + 1) * (2 * k + 1), 4 * n);
        y[k] = static_cast<double>(s * sum);
    }
    return y;
}

// Orthonormal Hartley transform by its definition.
inline std::vector<double> exact_hartley(const std::vector<double>& x) {
    const long long n = static_cast<long long>(x.size());
    std::vector<double> y(n);
    for (long long k = 0; k < n; ++k) {
        long double sum = 0.0L;
        for (long long j = 0; j < n; ++j) {
            // The summand repeats when j * k grows by n, so only the remainder matters: n = 8, j =
            // 3, k = 5 gives r = 7 and the angle 14 pi / 8.
            const long long r = (j * k) % n;
            sum += x[j] * (cos_pi_ratio(2 * r, n) + sin_pi_ratio(2 * r, n));
        }
        y[k] = static_cast<double>(sum / std::sqrt(static_cast<long double>(n)));
    }
    return y;
}

// The four orthonormal transforms of the cosine/sine family by their definitions.
enum class Kind { DctII, DctIII, DstII, DstIII };

inline std::vector<double> exact_trig(Kind kind, const std::vector<double>& x) {
    const long long n = static_cast<long long>(x.size());
    // s scales every term, and r is the extra factor for the one constant or alternating basis
    // vector, whose squares sum to n instead of n / 2.
    const long double s = std::sqrt(2.0L / n), r = 1.0L / std::sqrt(2.0L);
    std::vector<double> out(n);
    for (long long a = 0; a < n; ++a) {
        long double sum = 0.0L;
        for (long long b = 0; b < n; ++b) {
            switch (kind) {
                case Kind::DctII:  // a = k, b = j
                    sum += x[b] * cos_pi_ratio((2 * b + 1) * a, 2 * n);
                    break;
                case Kind::DctIII:  // a = j, b = k
                    // DctIII is the transpose of DctII, so r weights the input b = 0 here, where
                    // DctII weights the output a = 0.
                    sum += (b == 0 ? r : 1.0L) * x[b] * cos_pi_ratio((2 * a + 1) * b, 2 * n);
                    break;
                case Kind::DstII:
                    sum += x[b] * sin_pi_ratio((2 * b + 1) * (a + 1), 2 * n);
                    break;
                case Kind::DstIII:
                    // The highest frequency, b + 1 = n, has sines of +1 and -1 only, so the last
                    // input takes r, not the first.
                    sum += (b == n - 1 ? r : 1.0L) * x[b] * sin_pi_ratio((2 * a + 1) * (b + 1), 2 * n);
                    break;
            }
        }
        long double scale = s;
        // With n = 2, s is 1 and output 0 becomes r * (x[0] + x[1]), a row of unit length.
        if (kind == Kind::DctII && a == 0) scale *= r;
        if (kind == Kind::DstII && a == n - 1) scale *= r;
        out[a] = static_cast<double>(scale * sum);
    }
    return out;
}

}  // namespace trig_testing
