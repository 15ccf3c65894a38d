// Median-interpolating triadic refinement, block medians by three-way merging, and the
// pyramid transform pair built on them; also the linear (point-value) triadic refinement.
//
// Three consecutive block medians a, b, c determine one quadratic whose medians over the
// three blocks are a, b and c. Refining a block replaces its median by that quadratic's
// medians over the block's thirds. The rules reduce a triple to the ratio
// r = (c - b) / (b - a) and evaluate piecewise closed forms of r; triples whose first two
// values agree within 1e-14 are handled before the ratio is formed.
//
// The pyramid uses the coefficient layout of the average pyramid (see average.h): the
// medians of level L scaled by level_scale(J - L) in [0, 3^L), and the scaled detail of
// every level j = L+1 .. J in the slot [3^j, 2 * 3^j) of WC.
#pragma once

namespace pyramids {

// ---- the median rules --------------------------------------------------------------------
// For the quadratic p whose medians are 0 over [0, 1], 1 over [1, 2] and 1 + r over [2, 3]:
double q1(double r);      // median of p over [1, 4/3]
double q2(double r);      // median of p over [4/3, 5/3]
double q1left(double r);  // median of p over [0, 1/3]
double q2left(double r);  // median of p over [1/3, 2/3]
double q3left(double r);  // median of p over [2/3, 1]

// The medians over the left, middle and right thirds of the middle block of the
// median-interpolating quadratic through the block medians a, b, c.
void QuadMedRefine(double a, double b, double c, double* o0, double* o1, double* o2);
// The same for the first block. When a and b agree within 1e-14 and c does not, the
// quadratic is (in the limit) symmetric about the first block boundary and the result is
// a + 2(c - b)/9, a, a - (c - b)/9.
void QuadMedRefineLeft(double a, double b, double c, double* o0, double* o1, double* o2);

// ---- the point-value (linear) rules -------------------------------------------------------
// Values at the centres of the thirds of the middle block (first block) of the quadratic
// through the values a, b, c at three consecutive block centres.
void QuadLMIRefine(double a, double b, double c, double* o0, double* o1, double* o2);
void QuadLMIRefineLeft(double a, double b, double c, double* o0, double* o1, double* o2);

// ---- refining a whole sequence -------------------------------------------------------------
// Refine v[0..n) into the separate f[0..3n): D = 0 repeats every value three times, D = 2
// applies the left rule to the first block, the middle rule to every inner block and the
// left rule mirrored to the last block (needs n >= 3); any other D writes nothing.
void NonlinearSubdivide(const double* v, double* f, int n, int D);  // median rules
void LinearSubdivide(const double* v, double* f, int n, int D);     // point-value rules

// ---- block medians ------------------------------------------------------------------------
// One step of a three-way merge of the sorted runs A, B, C (m values each): returns the
// smallest head among the runs not yet exhausted and advances that run's cursor. Ties, and
// comparisons involving a NaN, go to the later run.
double min3(const double* A, const double* B, const double* C, int* ia, int* ib, int* ic, int m);
// out[offset .. offset + 3m) = the three runs merged, step by step as min3 takes them.
void Merge3(const double* A, const double* B, const double* C, double* out, int offset, int m);
// The merge pass of level j over X (n = 3^J): every three neighbouring sorted runs of
// 3^(J-j) values become one sorted run. Passes j = J, J-1, ..., j0 leave the samples of
// block i of level j0 - 1 sorted in place, median in the middle. Returns false, leaving X
// untouched, when its work array cannot be had.
bool TriMergeSort(double* X, int j, int J);

// ---- the pyramid pair ---------------------------------------------------------------------
// Forward pyramid of x (n = 3^J values, read only) down to level L, 1 <= L <= J, with degree
// D in {0, 2}, into the zero-filled WC of 2n values; `work` (n values, which may be x itself
// when the caller's copy of the signal may be overwritten) takes every other merge pass and is
// left holding whatever they leave. L = J keeps the signal itself as the coarse part (WC = x
// followed by zeros). Returns false, having written nothing, when its work arrays cannot be
// had.
bool fwtmed(const double* x, double* work, int L, int D, double* WC, int n, int J);
// The same with X as both the signal and the work array: X is overwritten.
inline bool fwtmed(double* X, int L, int D, double* WC, int n, int J) { return fwtmed(X, X, L, D, WC, n, J); }
// Inverse of fwtmed with the same L (1 <= L <= J) and D: reads [0, 3^L) and the detail
// slots of WC, writes y[0..n). Returns false, having written nothing, when its work arrays
// cannot be had.
bool iwtmed(const double* WC, int L, int D, double* y, int n, int J);

}  // namespace pyramids
