// The host operations a plug-in imports, declared by us for hosts that load plug-ins by
// their C symbol names: the MATLAB runtime (resolved at load time) and our embedded host.
// Plug-ins never link against a host library; these stay undefined until the host loads them.
#pragma once

#include <cstddef>

extern "C" {

typedef struct mxArray_tag mxArray;

size_t mxGetM(const mxArray* array);
size_t mxGetN(const mxArray* array);
double* mxGetPr(const mxArray* array);
// complexity 0 asks for a real array; every element starts as 0.0.
mxArray* mxCreateDoubleMatrix_700(int rows, int cols, int complexity);
void mxDestroyArray(mxArray* array);
bool mxIsDouble(const mxArray* array);
bool mxIsSparse(const mxArray* array);
bool mxIsChar(const mxArray* array);
// Copies the characters of a char array into buffer as a NUL-terminated string of at most
// size - 1 characters. 0 when they all fit, 1 when the array is no char array or they do not
// fit (then the copy is cut short).
int mxGetString_700(const mxArray* array, char* buffer, int size);
// Reports the text as the error of the current call; control never comes back.
void mexErrMsgTxt(const char* message);

}  // extern "C"

namespace host {
inline mxArray* create_real_matrix(int rows, int cols) { return mxCreateDoubleMatrix_700(rows, cols, 0); }
inline int get_string(const mxArray* array, char* buffer, int size) { return mxGetString_700(array, buffer, size); }
}  // namespace host
