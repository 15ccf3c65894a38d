// x = CircRecompose(y, L, h): every column of y rebuilt from its periodic wavelet coefficients.
#include "host/gateway.h"
#include "kernels/periodic/transforms.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "CircRecompose";
    require_inputs(nrhs, 3, "CircRecompose requires three input arguments.");
    require_one_output(nlhs, "CircRecompose requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic y = dyadic_or_fail(standard_length(shape), "CircRecompose requires dyadic length");
    const long long signals = signals_per_column(shape);
    const double* coefficients = signal_data(prhs[0], y.n * signals, name);
    const int L = round_half_up(first_value(prhs[1], name, "level"), OutOfRange::saturate, name, "level");
    const Filter h = filter_of(prhs[2], name);
    require_creatable(shape.rows, shape.cols, name);
    require_creatable(y.n, 2, name);

    double* signal = create_output(plhs, shape.rows, shape.cols);
    // Two scratch columns per range of columns the call splits into (at most the threads).
    const int slices = periodic::column_slices(static_cast<int>(y.n), static_cast<int>(signals));
    const Scratch scratch(y.n, 2LL * slices);
    const Highpass g(h);
    periodic::idpwt(coefficients, y.n, static_cast<int>(signals), L, y.J, g.data(), h.data, h.m, signal,
                    scratch.column(0), scratch.column(slices), slices);
}
