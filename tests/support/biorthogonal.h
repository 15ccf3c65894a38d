// Biorthogonal pairs of odd-length symmetric low-pass filters, (analysis, synthesis), each
// scaled to sum sqrt(2) so that the pair reconstructs.
#pragma once

#include <cmath>
#include <vector>

namespace support {

struct BiorthogonalPair {
    const char* name;
    std::vector<double> analysis;   // h~, the third input of both plug-ins
    std::vector<double> synthesis;  // h, the fourth input
};

inline std::vector<double> scaled(std::vector<double> taps, double factor) {
    for (double& t : taps) t *= factor;
    return taps;
}

// Spline 5/3 pair.
inline BiorthogonalPair five_three() {
    const double r2 = std::sqrt(2.0);
    return {"5/3",
            {r2 * (-1.0 / 8), r2 * (1.0 / 4), r2 * (3.0 / 4), r2 * (1.0 / 4), r2 * (-1.0 / 8)},
            {r2 * (1.0 / 4), r2 * (1.0 / 2), r2 * (1.0 / 4)}};
}

// Symmetric Laurent polynomials in z, as their 2d + 1 coefficients from z^-d to z^d.
inline std::vector<double> times(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> p(a.size() + b.size() - 1, 0.0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j) p[i + j] += a[i] * b[j];
    return p;
}

// Cohen-Daubechies-Feauveau 9/7 pair, from its closed form. With y = sin^2(w/2), the
// product of the two responses is 2 cos^8(w/2) (1 + 4y + 10y^2 + 20y^3); the 7-tap filter
// takes the real root r of the cubic, the 9-tap filter the complex pair.
inline BiorthogonalPair nine_seven() {
    double r = -0.34;  // Newton on 20y^3 + 10y^2 + 4y + 1
    for (int step = 0; step < 50; ++step) r -= (((20 * r + 10) * r + 4) * r + 1) / ((60 * r + 20) * r + 4);
    const double a = 4 + 1 / r, b = 10 + a / r;  // 1 + 4y + 10y^2 + 20y^3 = (1 - y/r)(1 + ay + by^2)
    const std::vector<double> cos2 = {0.25, 0.5, 0.25}, y = {-0.25, 0.5, -0.25}, one = {0, 1, 0};
    auto plus = [](std::vector<double> p, double f, const std::vector<double>& q) {
        for (size_t i = 0; i < p.size(); ++i) p[i] += f * q[i];
        return p;
    };
    const std::vector<double> cos4 = times(cos2, cos2);
    const std::vector<double> linear = plus(one, -1 / r, y);
    const std::vector<double> y2 = times(y, y);
    std::vector<double> quadratic = plus(times(one, one), a, times(one, y));
    quadratic = plus(quadratic, b, y2);
    const double r2 = std::sqrt(2.0);
    return {"9/7", scaled(times(cos4, quadratic), r2), scaled(times(cos4, linear), r2)};
}

}  // namespace support
