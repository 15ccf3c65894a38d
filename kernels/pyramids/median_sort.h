// The merge steps behind TriMergeSort, for the pyramid's own level loop (which merges from
// one array into another instead of copying every group aside first).
#pragma once

namespace pyramids {

// out[0 .. 3m) = the sorted runs A, B, C (m values each) merged with min3's decisions.
void merge3(const double* A, const double* B, const double* C, int m, double* out);

// One merge pass from source[0..n) into the separate target[0..n): every three
// neighbouring runs of m values become one run of 3m.
void merge_pass(const double* source, double* target, int n, int m);

}  // namespace pyramids
