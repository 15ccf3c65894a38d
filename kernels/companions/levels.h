// Where the coefficients of one level stand in the outputs of the periodic and symmetric
// transforms: 1-based positions, as the hosts index arrays.
#pragma once

namespace companions {

// The 2^j positions of level j in a coefficient vector of CircDecompose or SymmetricDecompose:
// its details at 2^j + 1 .. 2^(j+1), or (coarse) the coarse block of a transform down to level
// j at 1 .. 2^j. 0 <= j <= 29.
void level_positions(int j, bool coarse, double* positions);

// The blocks of CircDecompose2D's layout at level j (s = 2^j): the coarse corner (rows and
// columns 1..s), the row-direction details (rows 1..s, columns s+1..2s), the column-direction
// details (rows s+1..2s, columns 1..s) and the diagonal details (rows and columns s+1..2s).
enum class Quadrant { coarse, rows, columns, diagonal };

// The quadrant a name spells ('coarse', 'rows', 'columns', 'diagonal', letter case ignored).
bool quadrant_named(const char* text, Quadrant* quadrant);

// True for 'coarse', false for 'details' (letter case ignored); anything else leaves *coarse
// unchanged and gives false as the result of the call.
bool block_named(const char* text, bool* coarse);

// The 2^j row positions and the 2^j column positions of the quadrant. 0 <= j <= 14.
void quadrant_positions(int j, Quadrant quadrant, double* rows, double* columns);

}  // namespace companions
