// table = SubbandTree(x, D, h): the wavelet packet table of x to depth D, n x (D + 1).
#include "host/gateway.h"
#include "kernels/packets/packets.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "SubbandTree";
    require_inputs(nrhs, 3, "SubbandTree requires three input arguments.");
    require_one_output(nlhs, "SubbandTree requires one output argument.");
    const Dyadic x = dyadic_or_fail(standard_length(shape_of(prhs[0])), "SubbandTree requires dyadic length");
    // Every depth beyond +-2^30 lies outside 0..J, so saturating keeps the message.
    const int D = round_half_up(first_value(prhs[1], name, "depth"), OutOfRange::saturate, name, "depth");
    if (D > x.J) fail("SubbandTree requires D < log_2(n)");
    if (D < 0) fail("SubbandTree requires D >= 0");
    const double* signal = signal_data(prhs[0], x.n, name);
    const Filter h = filter_of(prhs[2], name);
    require_creatable(x.n, D + 1, name);
    require_creatable(x.n, 4, name);

    double* table = create_output(plhs, x.n, D + 1);
    const Highpass g(h);
    packets::wpd(signal, x.n, D, g.data(), h.data, h.m, table, nullptr);  // the kernel needs no scratch
}
