// Octave's MEX interface seen through the same names the gateways use elsewhere.
#pragma once

#include <mex.h>

namespace host {
inline mxArray* create_real_matrix(int rows, int cols) { return mxCreateDoubleMatrix(rows, cols, mxREAL); }
inline int get_string(const mxArray* array, char* buffer, int size) { return mxGetString(array, buffer, size); }
}  // namespace host
