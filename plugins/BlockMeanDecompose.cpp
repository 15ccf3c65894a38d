// WC = BlockMeanDecompose(x, L, D): average-interpolating pyramid of a triadic signal down
// to level L with prediction degree D. Every message quotes the median pyramid's name, as
// the established texts of this plug-in always have.
#include "host/gateway.h"
#include "host/pyramid_gateway.h"
#include "kernels/pyramids/average.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "BlockMedianDecompose";
    require_inputs(nrhs, 3, "BlockMedianDecompose requires three input arguments.");
    require_one_output(nlhs, "BlockMedianDecompose requires one output argument.");
    const double level = pyramid_level(prhs[1], name);
    const Triadic x = triadic_or_fail(column_first_length(shape_of(prhs[0])),
                                      "BlockMedianDecompose requires triadic length input");
    const double* signal = signal_data(prhs[0], x.n, name);
    const PyramidParameters p = pyramid_parameters(level, prhs[2], x.J, name);
    require_creatable(1, 2LL * x.n, name);

    // The kernel only reads the signal, so it works on the caller's data without a copy.
    double* WC = create_output(plhs, 1, 2LL * x.n);
    if (!pyramids::fwtave(signal, p.L, p.D, WC, x.n, x.J))
        pyramid_out_of_memory(name);
}
