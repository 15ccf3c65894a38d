// FFTW as the peer of the trigonometric and cosine packet plug-ins: its r2r transforms,
// planned with FFTW_MEASURE before any timing, plus the pass that makes them orthonormal as
// ours are, so that each peer returns the same numbers as the plug-in (to rounding).
#pragma once

#include <string>

#include "bench/harness/cases.h"

namespace harness {

// Whether FFTW is part of this build, and its version (and whether its threads library is).
bool have_fftw();
bool have_fftw_threads();
std::string fftw_status();

// Plans are kept in a wisdom file between runs, so that measuring them is paid once.
void load_fftw_wisdom(const std::string& path);
void save_fftw_wisdom(const std::string& path);

enum class Trig { dct2, dct3, dst2, dst3, dct4 };

// The transform of x (n values, copied) into an output of its own. No peer (empty label)
// without FFTW. `threads`: the count its plans are made for (fftw_plan_with_nthreads); above 1
// only with the threads library (no peer without it).
NativePeer fftw_trig(Trig kind, int n, const double* x, int threads = 1);
// The cosine packet table of x to depth D: each level folded by the bell (the outer ends
// left as they are), then all its blocks by one batched REDFT11.
NativePeer fftw_local_cosine_tree(int n, int D, const double* x, int threads = 1);
// The signal rebuilt from an n x (D + 1) cosine packet table: each level's blocks by one
// batched REDFT11, unfolded and added up.
NativePeer fftw_local_cosine_rebuild(int n, int D, const double* table, int threads = 1);

}  // namespace harness
