// The random calls both fuzz drivers make, drawn from a Generator: a seeded engine for the
// reproducible runs of the test suite, or the bytes a coverage-guided fuzzer hands over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "host/embedded/embedded_host.h"

namespace fuzz {

class Generator {
  public:
    explicit Generator(unsigned long long seed) : engine_(seed) {}
    // Draws from the bytes; once they run out every draw is zero.
    Generator(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    unsigned long long next() {
        if (!data_) return engine_();
        unsigned long long word = 0;
        for (int b = 0; b < 8 && offset_ < size_; ++b) word |= static_cast<unsigned long long>(data_[offset_++]) << (8 * b);
        return word;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<unsigned long long>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53 * 4.0 - 2.0; }  // [-2, 2)

    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

  private:
    std::mt19937_64 engine_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t offset_ = 0;
};

// The input counts a gateway accepts: those whose message is not about the inputs.
std::vector<int> accepted_counts(embedded::Entry entry);

// One random call; returns false (after printing why) when the gateway misbehaved. `names`
// are every plug-in's names; `errors` counts the calls that ended with a message.
bool one_call(Generator& g, const char* name, embedded::Entry entry, const std::vector<int>& counts,
              const std::vector<std::string>& names, long long* errors);

}  // namespace fuzz
