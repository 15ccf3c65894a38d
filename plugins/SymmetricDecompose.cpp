// wc = SymmetricDecompose(x, L, h~, h): biorthogonal wavelet coefficients of every column of
// x, analysing with h~ and with the high-pass partner of h.
#include "host/gateway.h"
#include "kernels/symmetric/filters.h"
#include "kernels/symmetric/transforms.h"

// Transforms all columns of x in one symmetric::dpwt call that writes straight into the output.
// The low-pass filter is taken as given from the third argument, while the high-pass one is
// derived from the fourth and must be filled in before dpwt reads it.
extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "SymmetricDecompose";
    require_inputs(nrhs, 4, "SymmetricDecompose requires four input arguments.");
    require_one_output(nlhs, "SymmetricDecompose requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic x = dyadic_or_fail(standard_length(shape), "SymmetricDecompose requires dyadic length");
    const long long signals = signals_per_column(shape);
    const double* data = signal_data(prhs[0], x.n * signals, name);
    const int L = round_half_up(first_value(prhs[1], name, "level"), OutOfRange::saturate, name, "level");
    const Filter analysis = filter_of(prhs[2], name);
    const Filter synthesis = filter_of(prhs[3], name);
    require_creatable(shape.rows, shape.cols, name);
    require_creatable(x.n, 1, name);

    double* coefficients = create_output(plhs, shape.rows, shape.cols);
    const int lines = symmetric::scratch_lines(x.n, static_cast<int>(signals));  // one unless columns go to threads
    // One line holds n doubles, and dpwt is told the same number of lines as is allocated here.
    const Scratch scratch(x.n, lines);
    // The length follows the synthesis filter, not the analysis one: with 9 and 7 taps this holds
    // 7 values, so dpwt receives both lengths.
    const Scratch highpass(synthesis.m, 1);
    symmetric::mirrorsymmfilt(synthesis.data, highpass.data(), synthesis.m);
    symmetric::dpwt(data, x.n, static_cast<int>(signals), L, x.J, highpass.data(), analysis.data, analysis.m,
                    synthesis.m, coefficients, scratch.data(), lines);
}
