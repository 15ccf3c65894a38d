// y = CosineTransform4(x): orthonormal DCT-IV (its own inverse) of the first n values of x,
// in x's shape.
#include "host/gateway.h"
#include "kernels/trig/dct4.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "CosineTransform4";
    require_inputs(nrhs, 1, "CosineTransform4 requires one input arguments.");
    require_one_output(nlhs, "CosineTransform4 requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic x = dyadic_or_fail(standard_length(shape), "CosineTransform4 requires dyadic length");
    const double* data = signal_data(prhs[0], x.n, name);
    require_creatable(shape.rows, shape.cols, name);
    require_creatable(8LL * x.n, 1, name);

    double* result = create_output(plhs, shape.rows, shape.cols);
    const Scratch work(4LL * x.n, 1);
    // The twiddles stay in the plug-in from call to call; when they cannot, they are built here.
    const std::shared_ptr<const trig::Dct4Tables> kept = trig::kept_dct4_tables(x.n);
    const Scratch spare(kept ? 0 : trig::dct4_table_size(x.n), 1);
    const trig::Dct4Tables tables = kept ? *kept : trig::build_dct4_tables(x.n, spare.data());
    trig::CosineTransform4(data, result, work.data(), x.n, tables);
}
