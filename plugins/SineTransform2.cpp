// X = SineTransform2(x): orthonormal DST-II of the first n values of x, in x's shape.
#include "host/gateway.h"
#include "kernels/trig/dct.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "SineTransform2";
    require_inputs(nrhs, 1, "SineTransform2 requires one input argument.");
    require_one_output(nlhs, "SineTransform2 requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic x = dyadic_or_fail(standard_length(shape), "SineTransform2 requires dyadic length");
    const double* data = signal_data(prhs[0], x.n, name);
    require_creatable(shape.rows, shape.cols, name);
    require_creatable(4LL * x.n, 1, name);

    double* result = create_output(plhs, shape.rows, shape.cols);
    const Scratch work(x.n, 1);
    // The tables stay in the plug-in from call to call; when they cannot, they are built here.
    const std::shared_ptr<const trig::DctTables> kept = trig::kept_dct_tables(x.J);
    const Scratch spare(kept ? 0 : trig::dct_table_size(x.J), 1);
    const trig::DctTables tables = kept ? *kept : trig::build_dct_tables(x.J, spare.data());
    trig::dst(data, result, work.data(), x.J, tables);
}
