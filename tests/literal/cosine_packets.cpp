/*
 * Splits a signal into blocks at each depth, mixes neighbouring blocks across their borders and
 * cosine-transforms the result into a table holding n values per depth. LocalCosineTree goes
 * through makebell, edgefold, fold and the transform; cpsynthesis goes back through the transform,
 * unfold and edgeunfold, summing the depths. Both use one zone width m, half the finest block, so
 * a block's two border zones never overlap.
 */
#include "tests/literal/cosine_packets.h"

#include <cmath>

#include "kernels/trig/dct4.h"

namespace cosine_packets_literal {

namespace {

void copy(const double* src, double* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = src[i];
}

int power_of_two(int d) {
    int p = 1;
    for (int k = 0; k < d; ++k) p = 2 * p;
    return p;
}

}  // namespace

// The angle stays between pi/4 and pi/2, so P lies between about 0.707 and 1, and P^2 + M^2 = 1.
// For m = 1 the angle is 3 pi/8, giving P = 0.924 and M = 0.383.
void makebell(int m, double* P, double* M) {
    for (int i = 0; i < m; ++i) {
        double t = static_cast<double>(i);
        t = t + 0.5;
        t = t / static_cast<double>(m);
        t = t + 1.0;
        t = t * 3.141592653589793;
        t = t * 0.25;
        P[i] = std::sin(t);
        M[i] = std::sqrt(1.0 - P[i] * P[i]);
    }
}

void fold(const double* cur, const double* prev, const double* next, const double* P,
          const double* M, int m, int len, double* out) {
    copy(cur, out, len);
    for (int i = 0; i < m; ++i) {
        out[i] = P[i] * out[i] + M[i] * prev[len - 1 - i];
        out[len - 1 - i] = P[i] * out[len - 1 - i] - M[i] * next[i];
    }
}

// Builds an artificial neighbour for a block at the signal's end, such that fold returns the edge
// unchanged up to rounding: P x + M ((1 - P) x / M) = x.
void edgefold(int which, const double* x, double* e, int len, int m, const double* P,
              const double* M) {
    for (int i = 0; i < m; ++i) {
        if (which == 1) e[len - 1 - i] = ((1.0 - P[i]) * x[i]) / M[i];
        else e[i] = ((-x[len - 1 - i]) * (1.0 - P[i])) / M[i];
    }
}

// Transpose of fold: the shares owed to the neighbours go into the last m entries of left and the
// first m of right; their other entries stay untouched.
void unfold(const double* y, double* out, double* left, double* right, int len, int m,
            const double* P, const double* M) {
    copy(y, out, len);
    for (int i = 0; i < m; ++i) {
        left[len - 1 - i] = y[i] * M[i];
        right[i] = (-M[i]) * y[len - 1 - i];
        out[i] = P[i] * y[i];
        out[len - 1 - i] = P[i] * y[len - 1 - i];
    }
}

// No neighbour returns a share at an outer edge, so y there holds P times the value, and this
// divides P out: P = 0.8, y = 4 gives 4 + 0.2 * 4 / 0.8 = 5.
void edgeunfold(int which, double* y, int len, int m, const double* P) {
    for (int i = 0; i < m; ++i) {
        if (which == 1) {
            y[i] = y[i] + ((1.0 - P[i]) * y[i]) / P[i];
        } else {
            const int r = len - 1 - i;
            y[r] = y[r] + ((1.0 - P[i]) * y[r]) / P[i];
        }
    }
}

void edgeadd(int which, const double* src, double* dst, int len, int m) {
    for (int i = 0; i < m; ++i) {
        if (which == 1) dst[len - 1 - i] = dst[len - 1 - i] + src[len - 1 - i];
        else dst[i] = dst[i] + src[i];
    }
}

void fillzeros(double* x, int n) {
    for (int i = 0; i < n; ++i) x[i] = 0.0;
}

void LocalCosineTree(const double* x, double* T, double* w, double* M, double* P, double* e,
                     double* u, int D, int n) {
    if (D < 0) return;
    const int m = (n / power_of_two(D)) / 2;
    makebell(m, P, M);
    for (int d = D; d >= 0; --d) {
        const int nb = power_of_two(d);
        const int len = n / nb;
        // More blocks than samples, as with n = 4 and d = 3.
        if (len == 0) continue;
        for (int b = 0; b < nb; ++b) {
            const double* cur = x + b * len;
            const double* previous;
            const double* next;
            if (b == 0) {
                edgefold(1, x, e, len, m, P, M);
                previous = e;
            } else {
                previous = x + (b - 1) * len;
            }
            if (b < nb - 1) {
                next = x + (b + 1) * len;
            } else {
                // At depth 0 one block needs both neighbours from e; the left edge filled its last
                // m entries, this fills the first m.
                edgefold(2, cur, e, len, m, P, M);
                next = e;
            }
            fold(cur, previous, next, P, M, m, len, u);
            trig::CosineTransform4(u, T + d * n + b * len, w, len);
        }
    }
}

void cpsynthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y,
                 double* left, double* right, double* acc, double* w) {
    const int m = (n / power_of_two(D)) / 2;
    makebell(m, P, M);
    fillzeros(out, n);
    for (int d = D; d >= 0; --d) {
        // Each depth needs its own sum: edgeunfold rescales what it finds, so working in out would
        // rescale earlier depths again.
        fillzeros(acc, n);
        const int nb = power_of_two(d);
        const int len = n / nb;
        for (int b = 0; b < nb; ++b) {
            const int s = b * len;
            trig::CosineTransform4(T + d * n + s, y, w, len);
            unfold(y, w, left, right, len, m, P, M);
            for (int i = 0; i < len; ++i) acc[s + i] = acc[s + i] + w[i];
            if (b > 0) {
                for (int i = 0; i < m; ++i) acc[s - 1 - i] = acc[s - 1 - i] + left[len - 1 - i];
            } else {
                // Block 1 later adds only to the last m entries of block 0, so this edge is
                // already complete.
                edgeunfold(1, acc, len, m, P);
            }
            if (b < nb - 1) {
                for (int i = 0; i < m; ++i) acc[s + len + i] = acc[s + len + i] + right[i];
            }
        }
        edgeunfold(2, acc + (nb - 1) * len, len, m, P);
        for (int i = 0; i < n; ++i) out[i] = out[i] + acc[i];
    }
}

}  // namespace cosine_packets_literal
