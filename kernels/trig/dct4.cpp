#include "kernels/trig/dct4.h"

#include <cmath>
#include <cstring>

namespace trig {

namespace {

// Deliberately not the double nearest 2*pi (that is 6.283185307179586): four units in the
// last place above it. Stored results depend on these exact twiddles; do not "fix" it.
constexpr double kFourierTurn = 6.28318530717959;
// The double nearest pi, used by the real-input unpacking.
constexpr double kRealftPi = 3.141592653589793;

// Complex values v and u swap places: doubles 2v, 2v+1 with 2u, 2u+1.
inline void swap_complex(double* a, unsigned v, unsigned u) {
    const double re = a[2 * v], im = a[2 * v + 1];
    a[2 * v] = a[2 * u];
    a[2 * v + 1] = a[2 * u + 1];
    a[2 * u] = re;
    a[2 * u + 1] = im;
}

// Bit-reversal reordering by the counter walk: j follows i through the reversed order.
void bit_reverse_complex(double* a, unsigned nn) {
    unsigned j = 0;  // complex index of the partner of i
    for (unsigned i = 0; i < nn; ++i) {
        if (j > i) swap_complex(a, j, i);
        unsigned b = nn / 2;
        while (b >= 1 && j >= b) {
            j -= b;
            b /= 2;
        }
        j += b;
    }
}

// w <- w + w * (wpr + i wpi), as the two-term recurrence writes it.
inline void advance_twiddle(double& wr, double& wi, double wpr, double wpi) {
    const double old = wr;
    wr = (wr * wpr - wi * wpi) + wr;
    wi = (wi * wpr + old * wpi) + wi;
}

}  // namespace

void four1(double* a, unsigned nn, int isign) {
    bit_reverse_complex(a, nn);
    if (nn <= 1) return;
    // Spans counted in doubles, as the passes address them: a pass combines values mmax
    // doubles apart, in groups of istep doubles.
    const unsigned total = 2 * nn;
    for (unsigned mmax = 2; total > mmax; mmax *= 2) {
        const unsigned istep = 2 * mmax;
        // For mmax = 2 this is exactly 3.141592653589795 (times isign).
        const double theta = (kFourierTurn / static_cast<double>(mmax)) * isign;
        const double t = std::sin(0.5 * theta);
        const double wpr = -2.0 * t * t;
        const double wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (unsigned m = 0; m < mmax; m += 2) {
            for (unsigned i = m; i < total; i += istep) {
                const unsigned j = i + mmax;
                const double tempr = wr * a[j] - wi * a[j + 1];
                const double tempi = wr * a[j + 1] + wi * a[j];
                a[j] = a[i] - tempr;
                a[j + 1] = a[i + 1] - tempi;
                a[i] = a[i] + tempr;
                a[i + 1] = a[i + 1] + tempi;
            }
            advance_twiddle(wr, wi, wpr, wpi);
        }
    }
}

void realft(double* a, unsigned n, int /*isign*/) {
    const double theta = kRealftPi / static_cast<double>(n / 2);
    const double c1 = 0.5, c2 = -0.5;
    four1(a, n / 2, +1);
    if (n / 4 > 1) {
        const double t = std::sin(0.5 * theta);
        const double wpr = -2.0 * t * t;
        const double wpi = std::sin(theta);
        double wr = 1.0 + wpr;
        double wi = wpi;
        // Bin k = i - 1 and its mirror n/2 - k, for k = 1 .. n/4 - 1.
        for (unsigned i = 2; i <= n / 4; ++i) {
            const unsigned i1 = 2 * i - 2, i2 = i1 + 1;  // 0-based: Re, Im of bin k
            const unsigned i3 = n + 2 - 2 * i, i4 = i3 + 1;  // Re, Im of bin n/2 - k
            const double h1r = c1 * (a[i1] + a[i3]);
            const double h1i = c1 * (a[i2] - a[i4]);
            const double h2r = -c2 * (a[i2] + a[i4]);
            const double h2i = c2 * (a[i1] - a[i3]);
            a[i1] = (wr * h2r + h1r) - wi * h2i;
            a[i2] = (wr * h2i + h1i) + wi * h2r;
            a[i3] = (h1r - wr * h2r) + wi * h2i;
            a[i4] = (wr * h2i - h1i) + wi * h2r;
            advance_twiddle(wr, wi, wpr, wpi);
        }
    }
    const double h = a[0];
    a[0] = h + a[1];
    a[1] = h - a[1];
}

void CosineTransform4(const double* x, double* y, double* w, int n) {
    const unsigned len = 8u * static_cast<unsigned>(n);
    std::memset(w, 0, sizeof(double) * len);
    for (int j = 0; j < n; ++j) w[2 * j + 1] = x[j];
    realft(w, len, 1);
    const double s = std::sqrt(2.0 / n);
    for (int k = 0; k < n; ++k) y[k] = s * w[4 * k + 2];
}

}  // namespace trig
