// Slow reference versions of the average-interpolating kernels, written the long way: the
// rules as weighted sums in their fixed order, every size and scale from pow(3.0, ...), and
// the pyramid with its three full-size work arrays (current level, averages, prediction).
#pragma once

namespace literal_pyramids {

void QuadAveRefine(double a, double b, double c, double* o0, double* o1, double* o2);
void QuadAveRefineLeft(double a, double b, double c, double* o0, double* o1, double* o2);
void AveRefineSeq(const double* v, double* f, int n, int D);
void scopydouble(const double* src, int src_start, int src_step, double* dst, int dst_start, int dst_step,
                 int count);
// L = J gives the signal itself as the coarse part; otherwise 1 <= L < J.
void fwtave(const double* x, int L, int D, double* WC, int n, int J);
void iwtave(const double* WC, int L, int D, double* y, int n, int J);

}  // namespace literal_pyramids
