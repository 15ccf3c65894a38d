// WC = BlockMedianDecompose(x, L, D): median-interpolating pyramid of a triadic signal down
// to level L with prediction degree D; WC is a 1 x 2n row.
#include <cmath>

#include "host/gateway.h"
#include "kernels/periodic/filters.h"
#include "kernels/pyramids/median.h"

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

    // Beyond the signal's own level there are no medians; L = J keeps the signal.
    const int L = truncate(level, OutOfRange::saturate, name, "level");
    if (L > x.J) fail("In BlockMedianDecompose: L must be <= log3(n)");
    const double degree = first_value(prhs[2], name, "degree");
    if (!(std::trunc(degree) == 0.0 || std::trunc(degree) == 2.0)) fail("In BlockMedianDecompose: D must be 0 or 2");
    const int D = static_cast<int>(degree);
    require_creatable(1, 2LL * x.n, name);

    double* WC = create_output(plhs, 1, 2LL * x.n);
    // The kernel sorts its signal in place: it gets a copy, the caller's data stays as it is.
    const Scratch sorted(1, x.n);
    periodic::copydouble(signal, sorted.data(), x.n);
    if (!pyramids::fwtmed(sorted.data(), L, D, WC, x.n, x.J))
        fail("In BlockMedianDecompose: not enough memory for the work arrays");
}
