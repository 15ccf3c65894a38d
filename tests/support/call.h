// Calling a gateway in-process through the embedded host, as the tests do.
#pragma once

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

// Runs the named gateway; a leak of scratch arrays or a lost input array fails the test.
embedded::Result run(const char* plugin, const std::vector<Value>& inputs, int nlhs = 1);

// The error text of a call that must fail (fails the test if it succeeded).
std::string error_of(const char* plugin, const std::vector<Value>& inputs, int nlhs = 1);

// The single output of a call that must succeed (fails the test otherwise).
Value output_of(const char* plugin, const std::vector<Value>& inputs);

// n values from a fixed-seed generator, uniform in [-1, 1).
std::vector<double> random_values(long long n, unsigned seed);

}  // namespace support
