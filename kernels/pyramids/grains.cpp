/*
 * Divides grains by one shared atomic divisor, read afresh at each call.
 */
#include "kernels/pyramids/grains.h"

#include <atomic>

namespace pyramids {
namespace grains {

namespace {
std::atomic<long> divisor{1};
}

long of(long g) {
    const long scaled = g / divisor.load(std::memory_order_relaxed);
    return scaled > 1 ? scaled : 1;
}

// Storing at least 1 keeps of() from dividing by zero.
void set_divisor(long d) { divisor.store(d > 1 ? d : 1, std::memory_order_relaxed); }

}  // namespace grains
}  // namespace pyramids
