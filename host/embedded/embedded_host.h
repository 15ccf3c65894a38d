// A small host of our own that provides the operations a plug-in imports, so that the
// gateways run in-process (unit tests, fuzzing) and from the command line (mexrun).
//
// Arrays are column-major; besides full real doubles the host can make the other kinds
// a caller may pass (complex, sparse, other element classes) so that the gateways' input
// checks can be exercised. A failed check unwinds to call(); every array created during
// a failed call is released, and arrays a successful call created but neither returned
// nor released are counted as leaks.
#pragma once

#include <string>
#include <vector>

#include <mex_api.h>

namespace embedded {

enum class ElementClass { double_, single, int8, uint8, int16, uint16, int32, uint32, int64, uint64, logical, char_ };

struct Value {
    long long rows = 0;
    long long cols = 0;
    std::vector<double> re;  // rows*cols values, column-major (nonzeros only when sparse)
    std::vector<double> im;  // empty for a real array
    ElementClass element = ElementClass::double_;
    bool sparse = false;
};

Value matrix(long long rows, long long cols, std::vector<double> column_major);
Value row(std::vector<double> values);
Value column(std::vector<double> values);
Value scalar(double value);
Value zeros(long long rows, long long cols);

using Entry = void (*)(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

struct Result {
    bool ok = false;
    std::string message;          // the error text when !ok
    std::vector<Value> outputs;   // the handles the gateway set, in order
    long long leaked = 0;         // arrays created during the call and left behind
};

// Calls a gateway with fresh copies of the inputs and collects its outputs.
Result call(Entry entry, int nlhs, const std::vector<Value>& inputs);

// Arrays currently alive in the host (inputs, outputs and scratch of calls in flight).
long long live_arrays();

}  // namespace embedded
