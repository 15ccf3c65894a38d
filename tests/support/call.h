// Calling a gateway in-process through the embedded host, as the tests do.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "host/embedded/embedded_host.h"

namespace support {

using embedded::column;
using embedded::matrix;
using embedded::row;
using embedded::scalar;
using embedded::Value;
using embedded::zeros;

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();
inline const double kInf = std::numeric_limits<double>::infinity();

// One call that must end with the given message.
struct ErrorCase {
    const char* plugin;
    std::vector<Value> inputs;
    int nlhs;
    const char* message;
};

// The value as an array of another element class, or in sparse storage.
inline Value of_class(Value v, embedded::ElementClass c) {
    v.element = c;
    return v;
}
inline Value sparse(Value v) {
    v.sparse = true;
    return v;
}

// Runs the named gateway; a leak of scratch arrays or a lost input array fails the test.
embedded::Result run(const char* plugin, const std::vector<Value>& inputs, int nlhs = 1);

// The error text of a call that must fail (fails the test if it succeeded).
std::string error_of(const char* plugin, const std::vector<Value>& inputs, int nlhs = 1);

// The single output of a call that must succeed (fails the test otherwise).
Value output_of(const char* plugin, const std::vector<Value>& inputs);

// n values from a fixed-seed generator, uniform in [-1, 1).
std::vector<double> random_values(long long n, unsigned seed);

}  // namespace support
