// Shared helpers of the median-pyramid tests: bitwise comparison, random inputs with the
// awkward values the kernels must treat exactly (ties, signed zeros, NaN), and the median
// of a quadratic over an interval computed from the definition.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace median_testing {

inline std::uint64_t bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Same bits, or both NaN (a NaN's payload depends on operand order, which the compiler may
// choose for commutative operations).
inline bool same(double x, double y) { return bits(x) == bits(y) || (std::isnan(x) && std::isnan(y)); }

inline ::testing::AssertionResult SameDoubles(const std::vector<double>& got, const std::vector<double>& want) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (!same(got[i], want[i]))
            return ::testing::AssertionFailure() << "at " << i << ": " << got[i] << " vs " << want[i];
    return ::testing::AssertionSuccess();
}

// SameDoubles over raw arrays: every bit the same (signed zeros count), NaN where NaN.
inline ::testing::AssertionResult SameBits(const double* got, const double* want, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!same(got[i], want[i]))
            return ::testing::AssertionFailure() << "at " << i << ": " << got[i] << " vs " << want[i] << " (bits "
                                                 << std::hex << bits(got[i]) << " vs " << bits(want[i]) << ")";
    return ::testing::AssertionSuccess();
}

enum class Mix {
    smooth,   // uniform values
    ties,     // small integers, many repeats and constant runs
    awkward,  // ties plus signed zeros, NaN, infinities and differences near 1e-14
    zeros,    // as awkward, without NaN, and zeros of both signs in half the places
};

inline std::vector<double> random_signal(std::mt19937_64& rng, int n, Mix mix) {
    std::uniform_real_distribution<double> uniform(-10.0, 10.0);
    std::uniform_int_distribution<int> small(-2, 2);
    std::uniform_int_distribution<int> pick(0, 19);
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        if (mix == Mix::smooth) {
            x[i] = uniform(rng);
            continue;
        }
        const int kind = pick(rng);
        if (mix == Mix::zeros) {
            if (kind < 10)
                x[i] = pick(rng) % 2 ? 0.0 : -0.0;
            else if (kind == 10)
                x[i] = (pick(rng) % 2 ? 1 : -1) * INFINITY;
            else if (kind == 11 && i > 0)
                x[i] = x[i - 1] + 4e-15 * small(rng);
            else if (kind < 16)
                x[i] = small(rng);
            else
                x[i] = uniform(rng);
            continue;
        }
        if (kind < 8)
            x[i] = small(rng);
        else if (kind < 11 && i > 0)
            x[i] = x[i - 1];  // constant run
        else if (mix == Mix::awkward && kind == 11)
            x[i] = -0.0;
        else if (mix == Mix::awkward && kind == 12)
            x[i] = 0.0;
        else if (mix == Mix::awkward && kind == 13)
            x[i] = NAN;
        else if (mix == Mix::awkward && kind == 14)
            x[i] = (pick(rng) % 2 ? 1 : -1) * INFINITY;
        else if (mix == Mix::awkward && kind == 15 && i > 0)
            x[i] = x[i - 1] + 4e-15 * small(rng);  // within the tolerance of its neighbour
        else
            x[i] = uniform(rng);
    }
    return x;
}

// p(x) = c0 + c1 x + c2 x^2, in long double.
struct Quadratic {
    long double c0, c1, c2;
    long double operator()(long double x) const { return c0 + (c1 + c2 * x) * x; }
};

// The value m with p below m on half of [lo, hi] and above it on the other half, found by
// bisection on the length of {x in [lo, hi] : p(x) < m}.
inline long double median_over(const Quadratic& p, long double lo, long double hi) {
    const long double width = hi - lo;
    auto below = [&](long double m) {  // length of {p < m}
        if (p.c2 == 0) {
            if (p.c1 == 0) return p.c0 < m ? width : 0.0L;
            long double root = (m - p.c0) / p.c1;
            root = std::fmin(std::fmax(root, lo), hi);
            return p.c1 > 0 ? root - lo : hi - root;
        }
        const long double v = -p.c1 / (2 * p.c2);
        const long double s = (m - p(v)) / p.c2;
        if (s <= 0) return p.c2 > 0 ? 0.0L : width;
        const long double w = std::sqrt(s);
        const long double inside = std::fmax(0.0L, std::fmin(hi, v + w) - std::fmax(lo, v - w));
        return p.c2 > 0 ? inside : width - inside;
    };
    long double a = std::fmin(p(lo), p(hi)), b = std::fmax(p(lo), p(hi));
    const long double v = p.c2 != 0 ? -p.c1 / (2 * p.c2) : lo;
    if (v > lo && v < hi) {
        a = std::fmin(a, p(v));
        b = std::fmax(b, p(v));
    }
    for (int step = 0; step < 100; ++step) {
        const long double mid = (a + b) / 2;
        if (below(mid) < width / 2)
            a = mid;
        else
            b = mid;
    }
    return (a + b) / 2;
}

}  // namespace median_testing
