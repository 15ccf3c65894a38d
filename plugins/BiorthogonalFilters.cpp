// [ht, h] = BiorthogonalFilters(name): a biorthogonal pair of odd-length symmetric low-pass
// filters for SymmetricDecompose and SymmetricRecompose, analysis ht and synthesis h, as rows.
#include "host/gateway.h"
#include "kernels/companions/filters.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "BiorthogonalFilters";
    require_inputs(nrhs, 1, "BiorthogonalFilters requires one input argument.");
    require_outputs(nlhs, 2, 2, "BiorthogonalFilters requires two output arguments.");
    const Text pair_name = text_of(prhs[0], name, "name");
    const companions::BiorthogonalTable* pair = companions::biorthogonal_named(pair_name.letters);
    if (!pair) fail("BiorthogonalFilters requires name '5/3', '9/3', '13/3', '17/3', '9/7' or '17/11'");

    double* analysis = create_output(plhs, 0, 1, pair->analysis_length);
    double* synthesis = create_output(plhs, 1, 1, pair->synthesis_length);
    for (int k = 0; k < pair->analysis_length; ++k) analysis[k] = pair->analysis[k];
    for (int k = 0; k < pair->synthesis_length; ++k) synthesis[k] = pair->synthesis[k];
}
