#include "kernels/companions/elementary.h"

#include <cmath>
#include <limits>

namespace companions {

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln 2 in two parts: the high part has enough trailing zero bits that k * kLn2High is exact
// for every exponent k a double can have.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;
constexpr double kSqrtHalf = 0.70710678118654752440;

// 2^k for -1022 <= k <= 1023, built exactly.
double two_to(int k) { return std::ldexp(1.0, k); }

}  // namespace

double log_of(double x) {
    if (x != x || x < 0) return kNaN;
    if (x == 0) return -kInf;
    if (x == kInf) return kInf;
    int e = 0;
    double m = std::frexp(x, &e);  // x = m * 2^e, 0.5 <= m < 1, exact for subnormals too
    if (m < kSqrtHalf) {
        m = m * 2.0;
        e = e - 1;
    }
    // log m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), s = (m - 1)/(m + 1), |s| < 0.1716:
    // twelve terms leave a remainder below 2^-56 of the sum.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double series = 1.0 / 23.0;
    series = series * s2 + 1.0 / 21.0;
    series = series * s2 + 1.0 / 19.0;
    series = series * s2 + 1.0 / 17.0;
    series = series * s2 + 1.0 / 15.0;
    series = series * s2 + 1.0 / 13.0;
    series = series * s2 + 1.0 / 11.0;
    series = series * s2 + 1.0 / 9.0;
    series = series * s2 + 1.0 / 7.0;
    series = series * s2 + 1.0 / 5.0;
    series = series * s2 + 1.0 / 3.0;
    const double log_m = 2.0 * s + 2.0 * s * (s2 * series);
    const double k = static_cast<double>(e);
    return k * kLn2High + (log_m + k * kLn2Low);
}

double exp_of(double y) {
    if (y != y) return kNaN;
    if (y > 709.782712893384) return kInf;
    if (y < -745.1332191019412) return 0.0;
    // y = k ln 2 + r with |r| <= ln(2)/2 (about 0.347); the Taylor series of e^r to r^13
    // leaves a remainder below 2^-57.
    const double nearest = std::floor(y * kInvLn2 + 0.5);
    const int k = static_cast<int>(nearest);
    const double r = (y - nearest * kLn2High) - nearest * kLn2Low;
    static const double kInverseFactorials[] = {
        1.0 / 6227020800.0, 1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0, 1.0 / 362880.0,
        1.0 / 40320.0,      1.0 / 5040.0,      1.0 / 720.0,      1.0 / 120.0,     1.0 / 24.0,
        1.0 / 6.0,          1.0 / 2.0,         1.0,              1.0};
    double p = 0.0;
    for (double c : kInverseFactorials) p = p * r + c;
    // p * 2^k, rounded once: scaled in two exact steps where 2^k is no normal double.
    if (k > 1023) return (p * 2.0) * two_to(k - 1);
    if (k < -1021) return (p * two_to(k + 64)) * two_to(-64);
    return p * two_to(k);
}

double power_of(double x, double p) {
    if (x == 0) return 0.0;
    if (x == kInf) return kInf;
    if (p == 1.0) return x;
    if (p == 2.0) return x * x;
    return exp_of(p * log_of(x));
}

}  // namespace companions
