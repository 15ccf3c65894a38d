// f = LinearSubdivide(v, D): one triadic step of refinement by quadratic interpolation of
// point values at the block centres, the n values of v becoming the 1 x 3n row f. D = 0
// repeats every value, D = 2 interpolates (and needs three values), any other degree gives
// zeros.
#include "host/gateway.h"
#include "kernels/pyramids/median.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "LinearSubdivide";
    require_inputs(nrhs, 2, "LinearSubdivide requires two input arguments.");
    require_one_output(nlhs, "LinearSubdivide requires one output argument.");
    // Every degree other than 0 and 2 means the same (zeros), however large.
    const int D = truncate(first_value(prhs[1], name, "degree"), OutOfRange::saturate, name, "degree");
    const long long n = column_first_length(shape_of(prhs[0]));
    // The edge rules read three neighbouring values.
    if (D == 2 && n < 3) fail("LinearSubdivide requires at least three values for D = 2.");
    const double* v = signal_data(prhs[0], n, name);
    require_creatable(1, 3 * n, name);

    double* f = create_output(plhs, 1, 3 * n);
    pyramids::LinearSubdivide(v, f, static_cast<int>(n), D);
}
