// A buffer with sentinel values on both sides, for kernels that must write nothing
// outside the regions they are given.
#pragma once

#include <cstring>
#include <vector>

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

}  // namespace guarded
