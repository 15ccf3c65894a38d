// r = LevelRange(j) / LevelRange(j, 'coarse'): the 1-based positions of level j's details,
// or of the coarse block of a transform down to level j, in the coefficients of
// CircDecompose and SymmetricDecompose, as a 1 x 2^j row.
#include "host/gateway.h"
#include "kernels/companions/levels.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "LevelRange";
    require_inputs_between(nrhs, 1, 2, "LevelRange requires one or two input arguments.");
    require_one_output(nlhs, "LevelRange requires one output argument.");
    // Every level beyond +-2^30 lies outside 0..29, so saturating keeps the message.
    const int j = round_half_up(first_value(prhs[0], name, "level"), OutOfRange::saturate, name, "level");
    if (j < 0 || j > 29) fail("LevelRange requires 0 <= j <= 29");
    bool coarse = false;
    if (nrhs == 2) {
        const Text block = text_of(prhs[1], name, "block");
        if (!companions::block_named(block.letters, &coarse)) fail("LevelRange requires block 'details' or 'coarse'");
    }

    double* positions = create_output(plhs, 1, 1LL << j);
    companions::level_positions(j, coarse, positions);
}
