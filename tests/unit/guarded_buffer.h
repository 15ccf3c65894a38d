// A buffer with sentinel values on both sides, for kernels that must write nothing
// outside the regions they are given.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/filters.h"

namespace guarded {

constexpr int kPad = 16;
constexpr double kSentinel = -12345.678;

class Buffer {
  public:
    explicit Buffer(long long size, double fill = 0.0)
        : store_(static_cast<std::size_t>(size + 2 * kPad), kSentinel), size_(size) {
        for (long long i = 0; i < size; ++i) store_[kPad + i] = fill;
    }
    explicit Buffer(const std::vector<double>& values) : Buffer(static_cast<long long>(values.size())) {
        if (!values.empty()) std::memcpy(data(), values.data(), values.size() * sizeof(double));
    }
    double* data() { return store_.data() + kPad; }
    std::vector<double> values() const { return {store_.begin() + kPad, store_.begin() + kPad + size_}; }
    bool intact() const {
        for (int i = 0; i < kPad; ++i)
            if (store_[i] != kSentinel || store_[kPad + size_ + i] != kSentinel) return false;
        return true;
    }

  private:
    std::vector<double> store_;
    long long size_;
};

// Bit-for-bit equality (NaNs with the same payload compare equal too).
inline bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// The kernels that build an n x (D + 1) table from a signal, and rebuild one from it, share
// one argument list: (x or signal, n, D, g, h, m, table, scratch).
using TableAnalysis = void (*)(const double*, int, int, const double*, const double*, int, double*, double*);
using TableSynthesis = void (*)(double*, int, int, const double*, const double*, int, const double*, double*);

// The table of x, every buffer guarded against writes outside its bounds.
inline std::vector<double> table_of(TableAnalysis kernel, const std::vector<double>& x, int D,
                                    const std::vector<double>& h, int scratch_columns) {
    const int n = static_cast<int>(x.size());
    const std::vector<double> g = support::highpass(h);
    Buffer table(static_cast<long long>(n) * (D + 1), 7.0);
    Buffer scratch(static_cast<long long>(scratch_columns) * n, 3.0);
    kernel(x.data(), n, D, g.data(), h.data(), static_cast<int>(h.size()), table.data(), scratch.data());
    EXPECT_TRUE(table.intact() && scratch.intact()) << "the kernel wrote outside its buffers, n " << n << " D " << D;
    return table.values();
}

// The signal rebuilt from an n-row table, every buffer guarded.
inline std::vector<double> rebuilt_from(TableSynthesis kernel, const std::vector<double>& table, int n,
                                        const std::vector<double>& h, int scratch_columns) {
    const int D = static_cast<int>(table.size() / n) - 1;
    const std::vector<double> g = support::highpass(h);
    Buffer x(n, 7.0);
    Buffer scratch(static_cast<long long>(scratch_columns) * n, 3.0);
    kernel(x.data(), n, D, g.data(), h.data(), static_cast<int>(h.size()), table.data(), scratch.data());
    EXPECT_TRUE(x.intact() && scratch.intact()) << "the kernel wrote outside its buffers, n " << n << " D " << D;
    return x.values();
}

// count rows of one column of an n-row table, from first_row on.
inline std::vector<double> rows_of(const std::vector<double>& table, int n, int column, int first_row, int count) {
    const auto start = table.begin() + static_cast<long long>(column) * n + first_row;
    return std::vector<double>(start, start + count);
}

}  // namespace guarded
