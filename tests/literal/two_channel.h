// Whole-vector forms of the literal periodic formulas, every index reduced mod n: what the
// stationary and packet references are built from.
#pragma once

#include <vector>

#include "tests/literal/periodic.h"

namespace literal::two_channel {

using Vec = std::vector<double>;

inline int wrap(long long a, int n) { return static_cast<int>(((a % n) + n) % n); }

// The periodic primitives of tests/literal/periodic.h on whole vectors.
inline Vec downlo(const Vec& x, const Vec& h) {
    Vec y(x.size() / 2);
    literal::downlo(x.data(), static_cast<int>(x.size()), h.data(), static_cast<int>(h.size()), y.data());
    return y;
}

inline Vec downhi(const Vec& x, const Vec& g) {
    Vec y(x.size() / 2);
    literal::downhi(x.data(), static_cast<int>(x.size()), g.data(), static_cast<int>(g.size()), y.data());
    return y;
}

inline Vec uplo(const Vec& c, const Vec& h) {
    Vec y(2 * c.size());
    literal::uplo(c.data(), static_cast<int>(c.size()), h.data(), static_cast<int>(h.size()), y.data());
    return y;
}

inline Vec uphi(const Vec& d, const Vec& g) {
    Vec y(2 * d.size());
    literal::uphi(d.data(), static_cast<int>(d.size()), g.data(), static_cast<int>(g.size()), y.data());
    return y;
}

// g[k] = (-1)^k h[k]
inline Vec mirrorfilt(const Vec& h) {
    Vec g(h.size());
    for (std::size_t k = 0; k < h.size(); ++k) g[k] = (k % 2 == 0) ? h[k] : -h[k];
    return g;
}

// y[i] = x[(i - t) mod n]: x circularly shifted right by t samples.
inline Vec shifted_right(const Vec& x, long long t) {
    const int n = static_cast<int>(x.size());
    Vec y(n);
    for (int i = 0; i < n; ++i) y[i] = x[wrap(i - t, n)];
    return y;
}

// A column-major table of n rows, one block of rows written at a time.
inline void put(Vec& table, int n, int column, int first_row, const Vec& block) {
    for (std::size_t r = 0; r < block.size(); ++r) table[static_cast<std::size_t>(column) * n + first_row + r] = block[r];
}

inline Vec take(const Vec& table, int n, int column, int first_row, int count) {
    const auto start = table.begin() + static_cast<long long>(column) * n + first_row;
    return Vec(start, start + count);
}

}  // namespace literal::two_channel
