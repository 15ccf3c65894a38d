#include "tests/literal/trig.h"

#include <cmath>

namespace literal {

namespace {

// Position p counted from 1.
inline double& at(double* a, unsigned p) { return a[p - 1]; }

inline void swap_at(double* a, unsigned p, unsigned q) {
    const double t = at(a, p);
    at(a, p) = at(a, q);
    at(a, q) = t;
}

}  // namespace

void four1(double* a, unsigned nn, int isign) {
    const unsigned N = 2 * nn;
    unsigned j = 1;
    for (unsigned i = 1; i < N; i += 2) {
        if (j > i) {
            swap_at(a, j, i);
            swap_at(a, j + 1, i + 1);
        }
        unsigned b = nn;
        while (b >= 2 && j > b) {
            j = j - b;
            b = b / 2;
        }
        j = j + b;
    }
    if (N <= 2) return;
    unsigned mmax = 2;
    while (N > mmax) {
        const unsigned istep = 2 * mmax;
        const double theta =
            mmax == 2 ? isign * 3.141592653589795 : (6.28318530717959 / mmax) * isign;
        const double t = std::sin(0.5 * theta);
        const double wpr = -2.0 * t * t;
        const double wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (unsigned m = 1; m <= mmax - 1; m += 2) {
            for (unsigned i = m; i <= N; i += istep) {
                const unsigned jj = i + mmax;
                const double tempr = wr * at(a, jj) - wi * at(a, jj + 1);
                const double tempi = wr * at(a, jj + 1) + wi * at(a, jj);
                at(a, jj) = at(a, i) - tempr;
                at(a, jj + 1) = at(a, i + 1) - tempi;
                at(a, i) = at(a, i) + tempr;
                at(a, i + 1) = at(a, i + 1) + tempi;
            }
            const double wr_new = (wr * wpr - wi * wpi) + wr;
            const double wi_new = (wi * wpr + wr * wpi) + wi;
            wr = wr_new;
            wi = wi_new;
        }
        mmax = istep;
    }
}

void realft(double* a, unsigned n, int /*isign*/) {
    const double theta = 3.141592653589793 / static_cast<double>(n / 2);
    const double c1 = 0.5, c2 = -0.5;
    four1(a, n / 2, +1);
    if (n / 4 > 1) {
        const double t = std::sin(0.5 * theta);
        const double wpr = -2.0 * t * t;
        const double wpi = std::sin(theta);
        double wr = 1.0 + wpr;
        double wi = wpi;
        for (unsigned i = 2; i <= n / 4; ++i) {
            const unsigned i1 = 2 * i - 1, i2 = i1 + 1, i3 = n + 3 - i2, i4 = i3 + 1;
            const double h1r = c1 * (at(a, i1) + at(a, i3));
            const double h1i = c1 * (at(a, i2) - at(a, i4));
            const double h2r = -c2 * (at(a, i2) + at(a, i4));
            const double h2i = c2 * (at(a, i1) - at(a, i3));
            at(a, i1) = (wr * h2r + h1r) - wi * h2i;
            at(a, i2) = (wr * h2i + h1i) + wi * h2r;
            at(a, i3) = (h1r - wr * h2r) + wi * h2i;
            at(a, i4) = (wr * h2i - h1i) + wi * h2r;
            const double wr_new = (wr * wpr - wi * wpi) + wr;
            const double wi_new = (wi * wpr + wr * wpi) + wi;
            wr = wr_new;
            wi = wi_new;
        }
    }
    const double h = at(a, 1);
    at(a, 1) = h + at(a, 2);
    at(a, 2) = h - at(a, 2);
}

void CosineTransform4(const double* x, double* y, double* w, int n) {
    for (int i = 0; i < 8 * n; ++i) w[i] = 0.0;
    for (int j = 0; j < n; ++j) w[2 * j + 1] = x[j];
    realft(w, 8 * n, 1);
    const double s = std::sqrt(2.0 / n);
    for (int k = 0; k < n; ++k) y[k] = s * w[4 * k + 2];
}

}  // namespace literal
