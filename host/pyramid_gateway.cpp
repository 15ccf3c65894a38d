/*
 * The level is checked in two calls because its upper bound needs J: pyramid_level returns the raw
 * double, which pyramid_parameters takes back for truncation before it checks the degree. Each
 * refusal goes through fail_in, which does not return.
 */
#include "host/pyramid_gateway.h"

#include <cmath>
#include <cstdio>

#include "host/gateway.h"

namespace gateway {

namespace {
[[noreturn]] void fail_in(const char* name, const char* text) {
    char message[160];
    std::snprintf(message, sizeof message, "In %s: %s", name, text);
    fail(message);
}
}  // namespace

double pyramid_level(const mxArray* level_input, const char* name) {
    const double level = first_value(level_input, name, "level");
    if (!(level >= 1.0)) fail_in(name, "L must be >= 1");
    return level;
}

PyramidParameters pyramid_parameters(double level, const mxArray* degree_input, int J, const char* name) {
    // Beyond the signal's own level there is nothing to keep; L = J keeps the signal itself.
    const int L = truncate(level, OutOfRange::saturate, name, "level");
    if (L > J) fail_in(name, "L must be <= log3(n)");
    const double degree = first_value(degree_input, name, "degree");
    // Truncation comes first, so 2.9 passes as 2 and -0.5 as 0, while NaN equals neither and is
    // refused.
    if (!(std::trunc(degree) == 0.0 || std::trunc(degree) == 2.0)) fail_in(name, "D must be 0 or 2");
    return PyramidParameters{L, static_cast<int>(degree)};
}

void pyramid_out_of_memory(const char* name) { fail_in(name, "not enough memory for the work arrays"); }

}  // namespace gateway
