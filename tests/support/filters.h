// Orthonormal low-pass filters the tests reconstruct with.
#pragma once

#include <cmath>
#include <vector>

#include "kernels/periodic/filters.h"

namespace support {

inline const double kRoot2 = std::sqrt(2.0);
inline const double kInvRoot2 = 1.0 / std::sqrt(2.0);

inline std::vector<double> haar() { return {kInvRoot2, kInvRoot2}; }

// Four-tap Daubechies filter, from its closed form.
inline std::vector<double> daubechies4() {
    const double s3 = std::sqrt(3.0), d = 4.0 * std::sqrt(2.0);
    return {(1 + s3) / d, (3 + s3) / d, (3 - s3) / d, (1 - s3) / d};
}

// Eight-tap Daubechies filter.
inline std::vector<double> daubechies8() {
    return {0.2303778133088964, 0.7148465705529154, 0.6308807679298587, -0.0279837694168599,
            -0.1870348117190931, 0.0308413818355607, 0.0328830116668852, -0.0105974017850690};
}

// The high-pass partner g[k] = (-1)^k h[k] of a low-pass filter.
inline std::vector<double> highpass(const std::vector<double>& h) {
    std::vector<double> g(h.size());
    periodic::mirrorfilt(h.data(), g.data(), static_cast<int>(h.size()));
    return g;
}

// J with 2^J >= n, the smallest.
inline int log2_of(int n) {
    int J = 0;
    while ((1 << J) < n) ++J;
    return J;
}

}  // namespace support
