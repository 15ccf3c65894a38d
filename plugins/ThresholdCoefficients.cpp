// y = ThresholdCoefficients(c, t, kind): soft or hard thresholding of every value of c.
#include "host/gateway.h"
#include "kernels/companions/thresholds.h"

// Applies one threshold and one rule to the whole array in a single kernel call, so columns are
// not treated separately. The rule arrives as text and becomes a Shrink value before the output is
// created.
extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "ThresholdCoefficients";
    require_inputs(nrhs, 3, "ThresholdCoefficients requires three input arguments.");
    require_one_output(nlhs, "ThresholdCoefficients requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const double* c = signal_data(prhs[0], shape.elements(), name);
    const double t = number_of(prhs[1], name, "threshold");
    if (t < 0) fail("ThresholdCoefficients requires a threshold t >= 0");
    const Text kind_name = text_of(prhs[2], name, "kind");
    companions::Shrink kind = companions::Shrink::soft;
    // The initial soft is no default: a name that shrink_named does not accept ends in the error.
    if (!companions::shrink_named(kind_name.letters, &kind)) fail("ThresholdCoefficients requires kind 'soft' or 'hard'");
    require_creatable(shape.rows, shape.cols, name);

    double* y = create_output(plhs, shape.rows, shape.cols);
    companions::threshold(c, static_cast<int>(shape.elements()), t, kind, y);
}
