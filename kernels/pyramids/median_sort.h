// The merge steps behind TriMergeSort, for the pyramid's own level loop (one work array for
// every pass instead of one per pass).
#pragma once

namespace pyramids {

// out[0 .. 3m) = the sorted runs A, B, C (m values each) merged with min3's decisions.
void merge3(const double* A, const double* B, const double* C, int m, double* out);

// Sorts each triple X[3i .. 3i+2] of X[0..n) in place, as a merge of three runs of one.
void sort_triples(double* X, int n);

// The merge pass that turns runs of m values of X[0..n) into runs of 3m; `work` holds 3m
// values (unused when m = 1).
void merge_pass(double* X, int n, int m, double* work);

}  // namespace pyramids
