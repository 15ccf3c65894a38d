/*
 * Splits a signal of 3^J values into coarse averages and prediction errors, and rebuilds it.
 * fwtave averages triples, predicts the finer level from them through AveRefineSeq and stores what
 * the prediction misses; iwtave makes the same prediction from the coarse end and adds the errors
 * back, so both need the same L and D. Level j keeps all 3^j errors, starting at WC[3^j], so WC
 * needs 2n values. Slots between these bands are not written.
 */
#include "tests/literal/pyramids_average.h"

#include <cmath>
#include <vector>

namespace literal_pyramids {

// The numerators add up to 81b, so the three outputs average to b. For 0, 3, 6 they are 2, 3, 4.
void QuadAveRefine(double a, double b, double c, double* o0, double* o1, double* o2) {
    double p = 26.0 * b;
    *o0 = ((5.0 * a + p) + (-4.0) * c) / 27.0;
    *o1 = ((29.0 * b - a) - c) / 27.0;
    *o2 = ((p + (-4.0) * a) + 5.0 * c) / 27.0;
}

// Here the numerators add up to 81a, so the children average to the edge value a: 0, 3, 6 gives
// -1, 0, 1.
void QuadAveRefineLeft(double a, double b, double c, double* o0, double* o1, double* o2) {
    *o0 = ((41.0 * a + (-19.0) * b) + 5.0 * c) / 27.0;
    *o1 = ((26.0 * a + (b + b)) - c) / 27.0;
    *o2 = ((14.0 * a + 17.0 * b) + (-4.0) * c) / 27.0;
}

// D = 2 reads three neighbours, so n must be at least 3. A D other than 0 or 2 leaves f untouched.
void AveRefineSeq(const double* v, double* f, int n, int D) {
    if (D == 0) {
        for (int k = 0; k < n; k++) f[3 * k] = f[3 * k + 1] = f[3 * k + 2] = v[k];
    } else if (D == 2) {
        QuadAveRefineLeft(v[0], v[1], v[2], &f[0], &f[1], &f[2]);
        if (n - 1 > 1)
            for (int k = 1; k <= n - 2; k++) QuadAveRefine(v[k - 1], v[k], v[k + 1], &f[3 * k], &f[3 * k + 1], &f[3 * k + 2]);
        // The right edge reuses the left rule on reversed, negated values. The first output is the
        // outermost child, so it goes to f[3n - 1]; the signs are flipped back below.
        QuadAveRefineLeft(-v[n - 1], -v[n - 2], -v[n - 3], &f[3 * n - 1], &f[3 * n - 2], &f[3 * n - 3]);
        f[3 * n - 1] = -f[3 * n - 1];
        f[3 * n - 2] = -f[3 * n - 2];
        f[3 * n - 3] = -f[3 * n - 3];
    }
}

void scopydouble(const double* src, int src_start, int src_step, double* dst, int dst_start, int dst_step,
                 int count) {
    for (int i = 0; i < count; i++) dst[dst_start + i * dst_step] = src[src_start + i * src_step];
}

void fwtave(const double* x, int L, int D, double* WC, int n, int J) {
    std::vector<double> A(x, x + n), B(n / 3), C(n);
    bool ran = false;
    if (J > L) {
        for (int j = J;; j--) {
            int c = J - j;
            int m = static_cast<int>(std::pow(3.0, j - 1));
            for (int i = 0; i < m; i++) B[i] = ((A[3 * i] + A[3 * i + 1]) + A[3 * i + 2]) / 3.0;
            AveRefineSeq(B.data(), C.data(), m, D);
            int N = static_cast<int>(std::pow(3.0, j));
            for (int i = 0; i < N; i++) WC[N + i] = std::pow(3.0, c * 0.5) * (A[i] - C[i]);
            m = static_cast<int>(std::pow(3.0, j - 1));
            for (int i = 0; i < m; i++) A[i] = B[i];
            ran = true;
            if (L >= j - 1) break;
        }
    }
    // B holds the averages of level L after the last pass, but was never filled if no pass ran.
    const std::vector<double>& level_L = ran ? B : A;
    int coarse = static_cast<int>(std::pow(3.0, L));
    for (int i = 0; i < coarse; i++) WC[i] = std::pow(3.0, (J - L) * 0.5) * level_L[i];
}

void iwtave(const double* WC, int L, int D, double* y, int n, int J) {
    std::vector<double> P(n);
    int coarse = static_cast<int>(std::pow(3.0, L));
    for (int i = 0; i < coarse; i++) y[i] = WC[i] / std::pow(3.0, (J - L) * 0.5);
    for (int j = L + 1; j <= J; j++) {
        int c = J - j;
        // The whole prediction goes to P first, because y is both its source and the array
        // overwritten below.
        AveRefineSeq(y, P.data(), static_cast<int>(std::pow(3.0, j - 1)), D);
        int N = static_cast<int>(std::pow(3.0, j));
        for (int i = 0; i < N; i++) y[i] = WC[N + i] / std::pow(3.0, c * 0.5) + P[i];
    }
}

}  // namespace literal_pyramids
