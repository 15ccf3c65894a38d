// Slow, literal versions of the median-interpolating kernels: every rule a table searched
// top to bottom, every size from pow(3.0, ...), every mirrored evaluation a real call on
// the negated values, every merge one min3 step at a time through cursors, and separate
// arrays for the current level, the medians and the prediction. The fast kernels must
// agree with these bit for bit.
#pragma once

#include <vector>

namespace literal {
namespace median {

double q1(double r);
double q2(double r);
double q1left(double r);
double q2left(double r);
double q3left(double r);

void QuadMedRefine(double a, double b, double c, double* o0, double* o1, double* o2);
void QuadMedRefineLeft(double a, double b, double c, double* o0, double* o1, double* o2);
void QuadLMIRefine(double a, double b, double c, double* o0, double* o1, double* o2);
void QuadLMIRefineLeft(double a, double b, double c, double* o0, double* o1, double* o2);

void NonlinearSubdivide(const double* v, double* f, int n, int D);
void LinearSubdivide(const double* v, double* f, int n, int D);

double min3(const double* A, const double* B, const double* C, int* ia, int* ib, int* ic, int m);
void Merge3(const double* A, const double* B, const double* C, double* out, int offset, int m);
void TriMergeSort(double* X, int j, int J);

// X is sorted in place; WC (2n values) must be zero-filled.
void fwtmed(double* X, int L, int D, double* WC, int n, int J);
void iwtmed(const double* WC, int L, int D, double* y, int n, int J);

}  // namespace median
}  // namespace literal
