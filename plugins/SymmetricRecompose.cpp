// x = SymmetricRecompose(wc, L, h~, h): every column of wc rebuilt from its biorthogonal
// wavelet coefficients, synthesising with h and with the high-pass partner of h~.
#include "host/gateway.h"
#include "kernels/symmetric/filters.h"
#include "kernels/symmetric/transforms.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "SymmetricRecompose";
    require_inputs(nrhs, 4, "SymmetricRecompose requires four input arguments.");
    require_one_output(nlhs, "SymmetricRecompose requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic wc = dyadic_or_fail(standard_length(shape), "SymmetricRecompose requires dyadic length");
    const long long signals = signals_per_column(shape);
    const double* coefficients = signal_data(prhs[0], wc.n * signals, name);
    const int L = round_half_up(first_value(prhs[1], name, "level"), OutOfRange::saturate, name, "level");
    const Filter analysis = filter_of(prhs[2], name);
    const Filter synthesis = filter_of(prhs[3], name);
    require_creatable(shape.rows, shape.cols, name);
    require_creatable(wc.n, 2, name);

    double* signal = create_output(plhs, shape.rows, shape.cols);
    // the kernel needs n/2 a line (one line unless columns go to threads); the check above stays as it was
    const int lines = symmetric::scratch_lines(wc.n, static_cast<int>(signals));
    const Scratch scratch(wc.n / 2, lines);
    const Scratch highpass(analysis.m, 1);
    symmetric::mirrorsymmfilt(analysis.data, highpass.data(), analysis.m);
    symmetric::idpwt(coefficients, wc.n, static_cast<int>(signals), L, wc.J, highpass.data(), synthesis.data,
                     analysis.m, synthesis.m, signal, scratch.data(), nullptr, lines);
}
