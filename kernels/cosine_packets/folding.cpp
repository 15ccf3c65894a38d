/*
 * Mixes samples across block boundaries with a bell, and takes the mixing apart again. In
 * analysis, edgefold supplies the neighbour missing at an end of the signal before fold runs. In
 * synthesis, unfold splits a block, edgeadd carries its spills to the neighbours, and edgeunfold
 * corrects the outer ends. The operators must share the P and M of one makebell call, since P^2 +
 * M^2 = 1 is what lets unfolding reverse folding.
 */
#include "kernels/cosine_packets/folding.h"

#include <cmath>

#include "kernels/periodic/filters.h"

namespace cosine_packets {

void makebell(int m, double* P, double* M) {
    for (int i = 0; i < m; ++i) {
        // For m = 2 the angles are 56.25 and 78.75 degrees, so P is about 0.831 and 0.981. They
        // stay below 90 degrees, which keeps M above 0 for the divisions in edgefold.
        P[i] = std::sin(((static_cast<double>(i) + 0.5) / static_cast<double>(m) + 1.0) *
                        3.141592653589793 * 0.25);
        M[i] = std::sqrt(1.0 - P[i] * P[i]);
    }
}

// The zones are mixed straight from cur and only the middle is copied: with 2m <= len this
// gives the bits of copying the whole block first and mixing it in place.
void fold(const double* cur, const double* prev, const double* next, const double* P,
          const double* M, int m, int len, double* out) {
    // A negative m becomes 0, so the middle copy takes the whole block and does not start before
    // it.
    const int zone = m > 0 ? m : 0;
    for (int i = 0; i < zone; ++i) out[i] = P[i] * cur[i] + M[i] * prev[len - 1 - i];
    periodic::copydouble(cur + zone, out + zone, len - 2 * zone);
    for (int i = 0; i < zone; ++i) {
        const int r = len - 1 - i;
        out[r] = P[i] * cur[r] - M[i] * next[i];
    }
}

void edgefold(int which, const double* x, double* e, int len, int m, const double* P,
              const double* M) {
    // Solves fold's own equation for the neighbour: P x + M e = x gives e = (1 - P) x / M, and the
    // minus sign at the right end flips the sign of e.
    if (which == kLeftEnd) {
        for (int i = 0; i < m; ++i) e[len - 1 - i] = ((1.0 - P[i]) * x[i]) / M[i];
    } else {
        for (int i = 0; i < m; ++i) e[i] = ((-x[len - 1 - i]) * (1.0 - P[i])) / M[i];
    }
}

void unfold(const double* y, double* out, double* left, double* right, int len, int m,
            const double* P, const double* M) {
    const int zone = m > 0 ? m : 0;
    for (int i = 0; i < zone; ++i) {
        const int r = len - 1 - i;
        left[r] = y[i] * M[i];
        right[i] = (-M[i]) * y[r];
        out[i] = P[i] * y[i];
        out[r] = P[i] * y[r];
    }
    periodic::copydouble(y + zone, out + zone, len - 2 * zone);
}

void edgeunfold(int which, double* y, int len, int m, const double* P) {
    for (int i = 0; i < m; ++i) {
        const int k = which == kLeftEnd ? i : len - 1 - i;
        // This equals y / P, so a sample that unfold left as P x becomes x again.
        y[k] = y[k] + ((1.0 - P[i]) * y[k]) / P[i];
    }
}

void edgeadd(int which, const double* src, double* dst, int len, int m) {
    if (which == kLeftEnd) {
        for (int i = 0; i < m; ++i) dst[len - 1 - i] = dst[len - 1 - i] + src[len - 1 - i];
    } else {
        for (int i = 0; i < m; ++i) dst[i] = dst[i] + src[i];
    }
}

void fillzeros(double* x, int n) {
    for (int i = 0; i < n; ++i) x[i] = 0.0;
}

}  // namespace cosine_packets
