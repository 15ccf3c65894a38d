// x = BlockMedianRecompose(WC, L, D): the signal rebuilt from its median-interpolating
// pyramid. WC holds 2n values (an odd last value is ignored).
#include <cmath>

#include "host/gateway.h"
#include "kernels/pyramids/median.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "BlockMedianRecompose";
    require_inputs(nrhs, 3, "BlockMedianRecompose requires three input arguments.");
    require_one_output(nlhs, "BlockMedianRecompose requires one output argument.");
    const double level = first_value(prhs[1], name, "level");
    if (!(level >= 1.0)) fail("In BlockMedianRecompose: L must be >= 1");
    const Triadic y = triadic_or_fail(column_first_length(shape_of(prhs[0])) / 2,
                                      "Input WC to BlockMedianRecompose is of incompatible size");
    const double* WC = signal_data(prhs[0], 2LL * y.n, name);

    const int L = truncate(level, OutOfRange::saturate, name, "level");
    if (L > y.J) fail("In BlockMedianRecompose: L must be <= log3(n)");
    const double degree = first_value(prhs[2], name, "degree");
    if (!(std::trunc(degree) == 0.0 || std::trunc(degree) == 2.0)) fail("In BlockMedianRecompose: D must be 0 or 2");
    const int D = static_cast<int>(degree);

    double* signal = create_output(plhs, 1, y.n);
    if (!pyramids::iwtmed(WC, L, D, signal, y.n, y.J))
        fail("In BlockMedianRecompose: not enough memory for the work arrays");
}
