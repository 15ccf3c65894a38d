// WC = BlockMeanDecompose(x, L, D): average-interpolating pyramid of a triadic signal down
// to level L with prediction degree D. Every message quotes the median pyramid's name, as
// the established texts of this plug-in always have.
#include <cmath>

#include "host/gateway.h"
#include "kernels/pyramids/average.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "BlockMedianDecompose";
    require_inputs(nrhs, 3, "BlockMedianDecompose requires three input arguments.");
    require_one_output(nlhs, "BlockMedianDecompose requires one output argument.");
    const double level = first_value(prhs[1], name, "level");
    if (!(level >= 1.0)) fail("In BlockMedianDecompose: L must be >= 1");
    const Triadic x = triadic_or_fail(column_first_length(shape_of(prhs[0])),
                                      "BlockMedianDecompose requires triadic length input");
    const double* signal = signal_data(prhs[0], x.n, name);

    // Beyond the signal's own level there is nothing to average; L = J keeps the signal.
    const int L = truncate(level, OutOfRange::saturate, name, "level");
    if (L > x.J) fail("In BlockMedianDecompose: L must be <= log3(n)");
    const double degree = first_value(prhs[2], name, "degree");
    if (!(std::trunc(degree) == 0.0 || std::trunc(degree) == 2.0)) fail("In BlockMedianDecompose: D must be 0 or 2");
    const int D = static_cast<int>(degree);
    require_creatable(1, 2LL * x.n, name);

    // The kernel only reads the signal, so it works on the caller's data without a copy.
    double* WC = create_output(plhs, 1, 2LL * x.n);
    if (!pyramids::fwtave(signal, L, D, WC, x.n, x.J))
        fail("In BlockMedianDecompose: not enough memory for the work arrays");
}
