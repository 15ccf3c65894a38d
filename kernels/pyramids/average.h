// Average-interpolating triadic refinement and the pyramid transform pair built on it.
//
// A sequence of n block averages is refined to the 3n averages over the thirds of every
// block: degree 0 repeats each value, degree 2 fits the quadratic whose averages over a
// block and its two neighbours are the given values (the first and last blocks use the
// one-sided rule, the last one mirrored). Every result is bit-for-bit the straight
// evaluation of the rules in their fixed order of operations.
//
// Pyramid coefficient layout, shared with the median pyramid: for a signal of n = 3^J
// values and coarsest level L, WC holds 2n values; [0, 3^L) the coarse values of level L
// scaled by level_scale(J - L), the slot [3^j, 2 * 3^j) of every level j = L+1 .. J its
// detail (level j minus its prediction from level j-1) scaled by level_scale(J - j), and
// zeros everywhere else (the kernels never write them: the caller hands WC zero-filled).
#pragma once

#include <cmath>

namespace pyramids {

// Writes the averages over the left, middle and right thirds of the middle block of three
// consecutive block averages a, b, c.
void QuadAveRefine(double a, double b, double c, double* o0, double* o1, double* o2);
// The same for the first block of the three.
void QuadAveRefineLeft(double a, double b, double c, double* o0, double* o1, double* o2);

// Degree 0 of every triadic refinement: f[3k] = f[3k+1] = f[3k+2] = v[k], k < n.
void triplicate(const double* v, double* f, int n);

// Refines v[0..n) into f[0..3n) (separate arrays). D = 0 repeats each value three times;
// D = 2 needs n >= 3; any other D writes nothing.
void AveRefineSeq(const double* v, double* f, int n, int D);

// dst[dst_start + i * dst_step] = src[src_start + i * src_step] for i < count.
void scopydouble(const double* src, int src_start, int src_step, double* dst, int dst_start, int dst_step,
                 int count);

// 3^k for 0 <= k <= 19, exactly the value pow(3.0, k) truncated to int.
inline int pow3(int k) {
    int p = 1;
    while (k-- > 0) p *= 3;
    return p;
}

// The scale of a level `below` levels under the signal's own: 3^(below / 2), evaluated as
// pow(3.0, below * 0.5) so that every caller rounds it the same way.
inline double level_scale(int below) { return std::pow(3.0, below * 0.5); }

// Forward pyramid of x (n = 3^J values, read only) down to level L, 1 <= L <= J, with
// degree D in {0, 2}, into the zero-filled WC of 2n values. L = J keeps the signal itself
// as the coarse part (WC = x followed by zeros). Takes its work arrays from the heap and
// returns false, having written nothing, when they cannot be had.
bool fwtave(const double* x, int L, int D, double* WC, int n, int J);

// Inverse of fwtave with the same L (1 <= L <= J) and D (0 or 2): reads [0, 3^L) and the
// detail slots of WC, writes y[0..n). Returns false, having written nothing, when its
// work array cannot be had.
bool iwtave(const double* WC, int L, int D, double* y, int n, int J);

}  // namespace pyramids
