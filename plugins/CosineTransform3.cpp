// x = CosineTransform3(X): orthonormal DCT-III, the inverse of CosineTransform2, of the first n values
// of X, in X's shape.
#include "host/gateway.h"
#include "kernels/trig/dct.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "CosineTransform3";
    require_inputs(nrhs, 1, "CosineTransform3 requires one input argument.");
    require_one_output(nlhs, "CosineTransform3 requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic x = dyadic_or_fail(standard_length(shape), "CosineTransform3 requires dyadic length");
    const double* data = signal_data(prhs[0], x.n, name);
    require_creatable(shape.rows, shape.cols, name);
    require_creatable(4LL * x.n, 1, name);

    double* result = create_output(plhs, shape.rows, shape.cols);
    const Scratch work(x.n, 1);
    // The tables stay in the plug-in from call to call; when they cannot, they are built here.
    const std::shared_ptr<const trig::DctTables> kept = trig::kept_dct_tables(x.J);
    const Scratch spare(kept ? 0 : trig::dct_table_size(x.J), 1);
    const trig::DctTables tables = kept ? *kept : trig::build_dct_tables(x.J, spare.data());
    trig::idct(data, result, work.data(), x.J, tables);
}
