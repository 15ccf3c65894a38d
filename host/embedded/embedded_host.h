// A small host of our own that provides the operations a plug-in imports, so that the
// gateways run in-process (unit tests, fuzzing) and from the command line (mexrun).
//
// Arrays are column-major; besides full real doubles the host can make the other kinds
// a caller may pass (complex, sparse, other element classes) so that the gateways' input
// checks can be exercised. A char array holds one character code per element (in `re`), as
// the hosts' strings do: text("soft") is the 1 x 4 row a host makes of 'soft'. A failed
// check unwinds to call(); every array created during a failed call is released, and arrays
// a successful call created but neither returned nor released are counted as leaks.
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
// A char row of the text's characters (0 x 0 for the empty text, as a host's '' is).
Value text(const std::string& characters);

using Entry = void (*)(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

struct Result {
    bool ok = false;
    std::string message;          // the error text when !ok
    std::vector<Value> outputs;   // the handles the gateway set, in order
    long long leaked = 0;         // arrays created during the call and left behind
};

// Calls a gateway with fresh copies of the inputs and collects its outputs.
Result call(Entry entry, int nlhs, const std::vector<Value>& inputs);

// A full real double array that stays in the caller's memory: rows*cols values, column-major,
// left unchanged by the caller until the call returns (gateways never write their inputs).
struct Borrowed {
    long long rows = 0;
    long long cols = 0;
    const double* data = nullptr;
};

// One input of call_in_place: *value copied into the host as call() does when value is set,
// otherwise the borrowed array, read where it lies.
struct Argument {
    Borrowed borrowed;
    const Value* value = nullptr;
};

// call() for callers that move large arrays (the Python module): borrowed inputs are read in
// place, and the outputs' values are moved out of the host instead of copied. Same checks,
// same messages, same release of everything the call created.
Result call_in_place(Entry entry, int nlhs, const std::vector<Argument>& inputs);

// Arrays currently alive in the host (inputs, outputs and scratch of calls in flight).
long long live_arrays();

}  // namespace embedded
