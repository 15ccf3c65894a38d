// x = SubbandRebuild(table, h): the signal rebuilt from an n x (D + 1) packet table, 1 x n.
#include "host/gateway.h"
#include "kernels/packets/packets.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "SubbandRebuild";
    require_inputs(nrhs, 2, "SubbandRebuild requires two input arguments.");
    require_one_output(nlhs, "SubbandRebuild requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic x = dyadic_or_fail(rows_length(shape), "SubbandRebuild requires dyadic length");
    const long long D = shape.cols - 1;
    if (D > x.J) fail("SubbandRebuild requires D <= log_2(n)");
    if (D < 0) fail("SubbandRebuild requires D >= 0");
    const double* table = signal_data(prhs[0], shape.elements(), name);
    const Filter h = filter_of(prhs[1], name);
    require_creatable(1, x.n, name);
    require_creatable(x.n, 3, name);

    double* signal = create_output(plhs, 1, x.n);
    const Scratch scratch(x.n, 2);  // the kernel needs 2n; the check above stays as it was
    const Highpass g(h);
    packets::wpsynthesis(signal, x.n, static_cast<int>(D), g.data(), h.data, h.m, table, scratch.data());
}
