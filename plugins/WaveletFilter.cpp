// h = WaveletFilter(family, N): the orthonormal low-pass filter of a family, as a 1 x N row.
#include "host/gateway.h"
#include "kernels/companions/filters.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "WaveletFilter";
    require_inputs_between(nrhs, 1, 2, "WaveletFilter requires one or two input arguments.");
    require_one_output(nlhs, "WaveletFilter requires one output argument.");
    const Text family_name = text_of(prhs[0], name, "family");
    companions::Family family = companions::Family::haar;
    if (!companions::family_named(family_name.letters, &family))
        fail("WaveletFilter requires family 'haar', 'daubechies', 'symmlet' or 'coiflet'");
    // Haar has one length and needs none; a missing length, or one that is no whole
    // number, matches no other family's.
    double length = family == companions::Family::haar ? 2 : -1;
    if (nrhs == 2) length = first_value(prhs[1], name, "length");
    const int N = length >= 1 && length <= 64 && length == static_cast<int>(length) ? static_cast<int>(length) : -1;
    const double* taps = N > 0 ? companions::orthonormal_filter(family, N) : nullptr;
    if (!taps) {
        switch (family) {
            case companions::Family::haar: fail("WaveletFilter requires N = 2 for 'haar'");
            case companions::Family::daubechies: fail("WaveletFilter requires N = 2, 4, ..., 40 for 'daubechies'");
            case companions::Family::symmlet: fail("WaveletFilter requires N = 4, 6, ..., 40 for 'symmlet'");
            case companions::Family::coiflet: fail("WaveletFilter requires N = 6, 12, 18, 24 or 30 for 'coiflet'");
        }
    }

    double* h = create_output(plhs, 1, N);
    for (int k = 0; k < N; ++k) h[k] = taps[k];
}
