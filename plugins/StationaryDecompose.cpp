// table = StationaryDecompose(x, L, h): the shift table of x down to level L, n x (J - L + 1).
#include "host/gateway.h"
#include "kernels/stationary/stationary.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "StationaryDecompose";
    require_inputs(nrhs, 3, "StationaryDecompose requires three input arguments.");
    require_one_output(nlhs, "StationaryDecompose requires one output argument.");
    const Dyadic x = dyadic_or_fail(standard_length(shape_of(prhs[0])), "StationaryDecompose requires dyadic length");
    // Every level beyond +-2^30 leaves D outside 0..J, so saturating keeps the message.
    const int L = round_half_up(first_value(prhs[1], name, "level"), OutOfRange::saturate, name, "level");
    const int D = x.J - L;
    if (D > x.J) fail("StationaryTable requires D < log_2(n)");
    if (D < 0) fail("StationaryTable requires D >= 0");
    const double* signal = signal_data(prhs[0], x.n, name);
    const Filter h = filter_of(prhs[2], name);
    require_creatable(x.n, D + 1, name);
    require_creatable(x.n, 6, name);

    double* table = create_output(plhs, x.n, D + 1);
    const Scratch scratch(x.n, 2);  // the kernel needs 2n; the check above stays as it was
    const Highpass g(h);
    stationary::tiwt(signal, x.n, D, g.data(), h.data, h.m, table, scratch.data());
}
