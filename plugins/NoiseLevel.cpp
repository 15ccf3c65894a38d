// s = NoiseLevel(y): the noise level median(|d|) / 0.6745 of the finest details d of every
// column of periodic wavelet coefficients (the second half, n/2 + 1 .. n), 1 x columns.
#include "host/gateway.h"
#include "kernels/companions/thresholds.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "NoiseLevel";
    require_inputs(nrhs, 1, "NoiseLevel requires one input argument.");
    require_one_output(nlhs, "NoiseLevel requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic y = dyadic_or_fail(standard_length(shape), "NoiseLevel requires dyadic length");
    if (y.n < 2) fail("NoiseLevel requires n >= 2");
    const long long signals = signals_per_column(shape);
    const double* data = signal_data(prhs[0], y.n * signals, name);
    require_creatable(1, signals, name);

    double* levels = create_output(plhs, 1, signals);
    const Scratch work(y.n / 2, 1);
    const int half = y.n / 2;
    for (long long s = 0; s < signals; ++s)
        levels[s] = companions::noise_level(data + s * y.n + half, half, work.data());
}
