// [r, c] = LevelRange2D(j, quadrant): the 1-based rows and columns of one quadrant of level j
// in the layout of CircDecompose2D, each a 1 x 2^j row, so that Y(r, c) is that block.
#include "host/gateway.h"
#include "kernels/companions/levels.h"

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    using namespace gateway;
    const char* const name = "LevelRange2D";
    require_inputs(nrhs, 2, "LevelRange2D requires two input arguments.");
    require_outputs(nlhs, 2, 2, "LevelRange2D requires two output arguments.");
    // Every level beyond +-2^30 lies outside 0..14, so saturating keeps the message.
    const int j = round_half_up(first_value(prhs[0], name, "level"), OutOfRange::saturate, name, "level");
    if (j < 0 || j > 14) fail("LevelRange2D requires 0 <= j <= 14");
    const Text quadrant_name = text_of(prhs[1], name, "quadrant");
    companions::Quadrant quadrant = companions::Quadrant::coarse;
    if (!companions::quadrant_named(quadrant_name.letters, &quadrant))
        fail("LevelRange2D requires quadrant 'coarse', 'rows', 'columns' or 'diagonal'");

    double* rows = create_output(plhs, 0, 1, 1LL << j);
    double* columns = create_output(plhs, 1, 1, 1LL << j);
    companions::quadrant_positions(j, quadrant, rows, columns);
}
