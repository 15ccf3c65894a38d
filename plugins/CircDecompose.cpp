// y = CircDecompose(x, L, h): periodic wavelet coefficients of every column of x.
#include "host/gateway.h"
#include "kernels/periodic/transforms.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "CircDecompose";
    require_inputs(nrhs, 3, "CircDecompose requires three input arguments.");
    require_one_output(nlhs, "CircDecompose requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic x = dyadic_or_fail(standard_length(shape), "CircDecompose requires dyadic length");
    const long long signals = signals_per_column(shape);
    const double* data = signal_data(prhs[0], x.n * signals, name);
    const int L = round_half_up(first_value(prhs[1], name, "level"), OutOfRange::saturate, name, "level");
    const Filter h = filter_of(prhs[2], name);
    require_creatable(shape.rows, shape.cols, name);

    double* coefficients = create_output(plhs, shape.rows, shape.cols);
    // One scratch column per range of columns the call splits into (at most the threads).
    const int slices = periodic::column_slices(static_cast<int>(x.n), static_cast<int>(signals));
    const Scratch scratch(x.n, slices);
    const Highpass g(h);
    periodic::dpwt(data, x.n, static_cast<int>(signals), L, x.J, g.data(), h.data, h.m, coefficients,
                   scratch.data(), slices);
}
