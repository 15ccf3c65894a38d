// x = BlockMedianRecompose(WC, L, D): the signal rebuilt from its median-interpolating
// pyramid. WC holds 2n values (an odd last value is ignored).
#include "host/gateway.h"
#include "host/pyramid_gateway.h"
#include "kernels/pyramids/median.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "BlockMedianRecompose";
    require_inputs(nrhs, 3, "BlockMedianRecompose requires three input arguments.");
    require_one_output(nlhs, "BlockMedianRecompose requires one output argument.");
    const double level = pyramid_level(prhs[1], name);
    const Triadic y = triadic_or_fail(column_first_length(shape_of(prhs[0])) / 2,
                                      "Input WC to BlockMedianRecompose is of incompatible size");
    const double* WC = signal_data(prhs[0], 2LL * y.n, name);
    const PyramidParameters p = pyramid_parameters(level, prhs[2], y.J, name);

    double* signal = create_output(plhs, 1, y.n);
    if (!pyramids::iwtmed(WC, p.L, p.D, signal, y.n, y.J))
        pyramid_out_of_memory(name);
}
