// The parameter checks the four block-pyramid gateways share. Their messages name the plug-in
// as "In <name>: ..." (the average pyramid's gateways pass the median pyramid's names).
#pragma once

#include <mex_api.h>

namespace gateway {

// The scalar bound, tested on the raw first value of the level input before the length test:
// "In <name>: L must be >= 1" (NaN included).
double pyramid_level(const mxArray* level_input, const char* name);

struct PyramidParameters {
    int L;  // 1 <= L <= J
    int D;  // 0 or 2
};
// The level truncated and at most J ("In <name>: L must be <= log3(n)"), then the degree
// truncated and 0 or 2 ("In <name>: D must be 0 or 2").
PyramidParameters pyramid_parameters(double level, const mxArray* degree_input, int J, const char* name);

// Ends the call when a pyramid kernel could not have its work arrays.
[[noreturn]] void pyramid_out_of_memory(const char* name);

}  // namespace gateway
