// WC = BlockMedianDecompose(x, L, D): median-interpolating pyramid of a triadic signal down
// to level L with prediction degree D; WC is a 1 x 2n row.
#include "host/gateway.h"
#include "host/pyramid_gateway.h"
#include "kernels/pyramids/median.h"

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

    double* WC = create_output(plhs, 1, 2LL * x.n);
    // The kernel only reads the signal; the merge passes take turns with a work array of n.
    const Scratch work(1, x.n);
    if (!pyramids::fwtmed(signal, work.data(), p.L, p.D, WC, x.n, x.J))
        pyramid_out_of_memory(name);
}
