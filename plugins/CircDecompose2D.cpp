// Y = CircDecompose2D(X, L, h): the separable periodic wavelet transform of a square image.
#include "host/gateway.h"
#include "kernels/periodic/transforms.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "CircDecompose2D";
    require_inputs(nrhs, 3, "CircDecompose2D requires 3 input arguments.");
    require_one_output(nlhs, "CircDecompose2D requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    require_square(shape, "CircDecompose2D requires a square array");
    const Dyadic side = dyadic_or_fail(shape.rows, "CircDecompose2D requires dyadic length sides");
    const double* data = signal_data(prhs[0], shape.elements(), name);
    const int L = round_half_up(first_value(prhs[1], name, "level"), OutOfRange::saturate, name, "level");
    const Filter h = filter_of(prhs[2], name);
    require_creatable(side.n, side.n, name);

    double* result = create_output(plhs, side.n, side.n);
    // One scratch slice per range a pass splits into (at most the threads).
    const int slices = periodic::image_slices(static_cast<int>(side.n));
    const Scratch scratch(side.n, static_cast<long long>(periodic::kImageScratchLines) * slices);
    const Highpass g(h);
    periodic::dpwt2(data, side.n, side.n, L, side.J, g.data(), h.data, h.m, result, scratch.data(), slices);
}
