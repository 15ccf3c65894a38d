// x = LocalCosineRebuild(table, ...): the signal rebuilt from an n x (D + 1) cosine packet
// table, as a 1 x n row. Inputs after the first are accepted and not read.
#include "host/gateway.h"
#include "kernels/cosine_packets/local_cosine.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "LocalCosineRebuild";
    require_inputs_at_least(nrhs, 1, "LocalCosineRebuild requires one input argument.");
    require_one_output(nlhs, "LocalCosineRebuild requires one output argument.");
    const Shape shape = shape_of(prhs[0]);
    const Dyadic x = dyadic_or_fail(rows_length(shape), "LocalCosineRebuild requires dyadic length");
    const long long D = shape.cols - 1;
    if (D > x.J) fail("LocalCosineRebuild requires D <= log_2(n)");
    if (D < 0) fail("LocalCosineRebuild requires D >= 0");
    const double* table = signal_data(prhs[0], shape.elements(), name);
    require_creatable(1, x.n, name);
    require_creatable(x.n, 14, name);

    double* signal = create_output(plhs, 1, x.n);
    const long long half = x.n / 2;
    const Scratch scratch(8LL * x.n + 2 * half, 1);
    double* M = scratch.data();
    double* P = M + half;
    double* y = P + half;
    double* left = y + x.n;
    double* right = left + x.n;
    double* acc = right + x.n;
    double* w = acc + x.n;
    // The twiddles of every block length stay in the plug-in from call to call; those that
    // cannot are built here.
    trig::Dct4Levels tables;
    const Scratch spare(trig::keep_dct4_levels(x.n, static_cast<int>(D), &tables), 1);
    trig::build_dct4_levels(&tables, spare.data());
    // Work areas for the threads beyond the first on levels of many blocks (below 8n doubles).
    const int threads = cosine_packets::spare_threads(x.n);
    const long long more = cosine_packets::synthesis_spare_doubles(x.n, static_cast<int>(D), threads);
    const Scratch threads_area(more, 1);
    cosine_packets::cpsynthesis(table, x.n, static_cast<int>(D), signal, M, P, y, left, right, acc, w, tables,
                                {threads_area.data(), more});
}
