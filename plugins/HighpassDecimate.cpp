// y = HighpassDecimate(x, h): one periodic high-pass analysis step, n/2 values.
#include "host/gateway.h"
#include "kernels/periodic/filters.h"

// Checks both arguments before the output is created, then builds the high-pass filter g from h
// and lets periodic::downhi write straight into the output array.
extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "HighpassDecimate";
    require_inputs(nrhs, 2, "HighpassDecimate requires two input arguments.");
    require_one_output(nlhs, "HighpassDecimate requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic x = dyadic_or_fail(standard_length(shape), "HighpassDecimate requires dyadic length");
    const double* data = signal_data(prhs[0], x.n, name);
    const Filter h = filter_of(prhs[1], name);
    // The result keeps the orientation of the input at half its length, so 8 samples give 4
    // values.
    const Shape result = oriented_like(shape, x.n / 2);
    require_creatable(result.rows, result.cols, name);

    double* y = create_output(plhs, result.rows, result.cols);
    const Highpass g(h);
    periodic::downhi(data, x.n, g.data(), g.size(), y);
}
