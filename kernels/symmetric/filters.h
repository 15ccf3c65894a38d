// Centred two-channel filtering for odd-length linear-phase filters, with wrap-around.
//
// A filter of m = 2c + 1 taps is centred on the sample it produces: the low-pass analysis
// step on the even samples, the high-pass one on the odd samples. Signals are periodic and
// every index is reduced mod the signal length as often as needed, so filters may be longer
// than the signal. Every sum starts from 0.0 and adds its terms in increasing tap order;
// results are bit-for-bit those of the one-loop formulas with "mod n" on every tap.
// Outputs whose windows stay inside the signal are computed a vector of outputs at a time,
// one output per lane, on the active vector path; the rest with every index reduced.
//
// Even lengths are accepted everywhere. Analysis uses its formulas as they stand; synthesis
// takes c = floor((m - 1)/2), which keeps every read inside the filter. For even m uphipbs
// stays the transpose of downhipbs, while uplopbs is the transpose of downlopbs delayed by
// one sample. No even-length pair reconstructs.
#pragma once

namespace symmetric {

// g[k] = (-1)^(k - c) h[k] for odd m: the centre tap keeps its sign.
// In general g[k] = s (-1)^k h[k] with s = (-1)^floor((m - 1)/2).
void mirrorsymmfilt(const double* h, double* g, int m);

// y[i] = sum_k h[k] x[(2i + k - floor(m/2)) mod n], i < n/2: centre tap on x[2i].
void downlopbs(const double* x, int n, const double* h, int m, double* y);
// y[i] = sum_k g[k] x[(2i + ceil(m/2) - k) mod n], i < n/2: centre tap on x[2i + 1].
void downhipbs(const double* x, int n, const double* g, int m, double* y);

// Transpose of downlopbs: p coefficients spread over 2p outputs (overwritten, not added).
// y[t] = sum over k with t + c - k even of h[k] z[((t + c - k)/2) mod p].
void uplopbs(const double* z, int p, const double* h, int m, double* y);
// Transpose of downhipbs: p coefficients spread over 2p outputs (overwritten, not added).
// y[t] = sum over k with t + k - c - 1 even of g[k] z[((t + k - c - 1)/2) mod p].
void uphipbs(const double* z, int p, const double* g, int m, double* y);

// One analysis step in one pass over x: low = downlopbs(x, n, h, mh), high = downhipbs(x, n,
// g, mg). x, low and high must not overlap.
void analysis_step(const double* x, int n, const double* h, int mh, const double* g, int mg, double* low,
                   double* high);
// Outputs begin .. end - 1 of analysis_step (0 <= begin <= end <= n/2), the values the whole
// step gives there: ranges that cover 0 .. n/2 - 1 once give the whole step, in any order
// and on any threads.
void analysis_outputs(const double* x, int n, const double* h, int mh, const double* g, int mg, double* low,
                      double* high, int begin, int end);
// The same outputs written from low[0] and high[0] on (low[i - begin] holds output i); high
// may be null, and then only the low-pass outputs are made.
void analysis_outputs_at(const double* x, int n, const double* h, int mh, const double* g, int mg, double* low,
                         double* high, int begin, int end);
// One synthesis step in one pass: y[t] = uplopbs(z, p, h, mh)[t] + uphipbs(d, p, g, mg)[t]
// for t < 2p, the low-pass term first. y must overlap neither z nor d.
void synthesis_step(const double* z, const double* d, int p, const double* h, int mh, const double* g, int mg,
                    double* y);
// y[2i] and y[2i + 1] of synthesis_step for i = begin .. end - 1 (0 <= begin <= end <= p).
void synthesis_outputs(const double* z, const double* d, int p, const double* h, int mh, const double* g, int mg,
                       double* y, int begin, int end);
// The same written from y[0] on (y[2 (i - begin)] holds y[2i] of the step).
void synthesis_outputs_at(const double* z, const double* d, int p, const double* h, int mh, const double* g, int mg,
                          double* y, int begin, int end);
// The coefficient indices the outputs of i read in a synthesis step with filters of mh (low-pass)
// and mg (high-pass) taps: i + lo .. i + hi, mod p.
void synthesis_reach(int mh, int mg, int* lo, int* hi);

}  // namespace symmetric
