// table = LocalCosineTree(x, D, ~): the cosine packet table of x to depth D, n x (D + 1).
// The third input must be there but is not read.
#include "host/gateway.h"
#include "kernels/cosine_packets/local_cosine.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "LocalCosineTree";
    require_inputs(nrhs, 3, "LocalCosineTree requires three input arguments.");
    require_one_output(nlhs, "LocalCosineTree requires one output argument.");
    const Dyadic x = dyadic_or_fail(standard_length(shape_of(prhs[0])), "LocalCosineTree requires dyadic length");
    // Every depth beyond +-2^30 lies outside -1..30, so saturating keeps the message.
    const int D = add_half_truncate(first_value(prhs[1], name, "depth"), OutOfRange::saturate, name, "depth");
    // Below -1 the table would have a negative number of columns; from 31 on the block
    // count 2^D no longer fits the int arithmetic of the levels.
    if (D < -1) fail("LocalCosineTree requires D >= -1");
    if (D > 30) fail("LocalCosineTree requires D <= 30");
    const double* signal = signal_data(prhs[0], x.n, name);
    require_creatable(x.n, D + 1, name);
    require_creatable(13LL * x.n, 1, name);

    double* table = create_output(plhs, x.n, D + 1);
    const long long half = x.n / 2;
    const Scratch scratch(6LL * x.n + 2 * half, 1);
    double* w = scratch.data();
    double* M = w + 4LL * x.n;
    double* P = M + half;
    double* e = P + half;
    double* u = e + x.n;
    // The twiddles of every block length stay in the plug-in from call to call; those that
    // cannot are built here.
    trig::Dct4Levels tables;
    const Scratch spare(trig::keep_dct4_levels(x.n, D, &tables), 1);
    trig::build_dct4_levels(&tables, spare.data());
    // Work areas for the threads beyond the first on levels of many blocks (below 5n doubles).
    const long long more = cosine_packets::tree_spare_doubles(x.n, D, cosine_packets::spare_threads(x.n));
    const Scratch threads_area(more, 1);
    cosine_packets::LocalCosineTree(signal, table, w, M, P, e, u, D, x.n, tables,
                                    {threads_area.data(), more});
}
