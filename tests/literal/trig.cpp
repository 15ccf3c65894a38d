/*
 * Computes orthonormal Hartley, cosine and sine transforms of 2^m values, a complex FFT, a real
 * FFT built on it, and a cosine transform read off a real FFT of length 8n. dct and idct permute,
 * rotate pairs and call hartley, in opposite orders; dst and idst wrap them in sign changes and a
 * reversal. These four pass one table q down: rotation factors in its upper part, Hartley factors
 * below. hartley writes the length key q[0] that both are checked against, so rotation_tables must
 * run first.
 */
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

// The range test guards the cast, which is undefined for a double that does not fit an int; NaN
// fails it too. The cast truncates, so 16.5 counts as 16.
bool key_is(double key, int n) {
    return key > -2147483649.0 && key < 2147483648.0 && static_cast<int>(key) == n;
}

}  // namespace

// Split-radix stages, then a bit reversal that puts the outputs in natural order. The total scale
// is 1/sqrt(n), which makes the transform its own inverse, and idct relies on that. From n = 8 on,
// t needs n/2 - 3 entries and t[0] must be initialised, since it is read first.
void hartley(double* x, int m, double* t) {
    const double C = 0.707106781186547, S = 1.414213562373095;
    const int n = 1 << m;
    if (n == 1) return;
    if (n == 2) {
        const double a = x[0], b = x[1];
        x[1] = (a - b) * C;
        x[0] = (a + b) * C;
        return;
    }
    if (n == 4) {
        const double a = x[0], b = x[1], c = x[2], d = x[3];
        const double s = (a + c) * 0.5, u = (a - c) * 0.5, s2 = (b + d) * 0.5, v = (b - d) * 0.5;
        x[0] = s2 + s;
        x[1] = u + v;
        x[2] = s - s2;
        x[3] = u - v;
        return;
    }
    const int Q = n / 8;
    // After the key come four runs of Q - 1 factors: cos, sin, and both at three times the angle.
    // For n = 16, Q is 2 and entries 1 to 4 belong to the angle 2 pi/16.
    if (!key_is(t[0], n)) {
        t[0] = n;
        const double step = 6.283185305197586 / static_cast<double>(n);
        double theta = step;
        for (int k = 1; k <= Q - 1; ++k) {
            t[0 * (Q - 1) + k] = std::cos(theta);
            t[1 * (Q - 1) + k] = std::sin(theta);
            t[2 * (Q - 1) + k] = std::cos(3.0 * theta);
            t[3 * (Q - 1) + k] = std::sin(3.0 * theta);
            // Repeated addition rounds differently from k * step, so a bitwise comparison depends
            // on keeping it.
            theta = theta + step;
        }
    }
    for (int g = 1; g <= m - 1; ++g) {
        const long long N2 = static_cast<long long>(n) >> (g - 1);
        const long long N4 = N2 / 4, N8 = N2 / 8, w = 1LL << (g - 1);
        // s and p walk the blocks of length N2 that earlier stages left unsplit. For n = 16 and N2
        // = 4, the first pass visits 0 and 8 (p = 8), then s = 12 and p = 32 add the block at 12.
        long long s = 0, p = 2 * N2;
        while (s < n) {
            for (long long i0 = s; i0 < n; i0 += p) {
                {
                    const double a = x[i0], b = x[i0 + N4], c = x[i0 + 2 * N4], d = x[i0 + 3 * N4];
                    x[i0] = a + c;
                    x[i0 + N4] = b + d;
                    x[i0 + 2 * N4] = (b + (a - c)) - d;
                    x[i0 + 3 * N4] = d + ((a - c) - b);
                }
                if (N4 >= 2) {
                    const long long q = i0 + N8;
                    const double a = x[q], b = x[q + N4], c = x[q + 2 * N4], d = x[q + 3 * N4];
                    x[q] = a + c;
                    x[q + N4] = b + d;
                    x[q + 2 * N4] = (a - c) * S;
                    x[q + 3 * N4] = (b - d) * S;
                }
                if (N8 >= 2) {
                    for (long long j = 1; j <= N8 - 1; ++j) {
                        // The factors are spaced for length n, so a shorter block steps through
                        // them by w: for n = 32 and N2 = 16, j = 1 reads entry 2.
                        const long long r = j * w;
                        const double C1 = t[0 * (Q - 1) + r], S1 = t[1 * (Q - 1) + r];
                        const double C3 = t[2 * (Q - 1) + r], S3 = t[3 * (Q - 1) + r];
                        const double a0 = x[i0 + j], a1 = x[i0 + N4 + j];
                        const double a2 = x[i0 + 2 * N4 + j], a3 = x[i0 + 3 * N4 + j];
                        const double b0 = x[i0 + N4 - j], b1 = x[i0 + 2 * N4 - j];
                        const double b2 = x[i0 + 3 * N4 - j], b3 = x[i0 + 4 * N4 - j];
                        const double u = a0 - a2, v = a3 - a1;
                        const double M = (b0 + u) - b2, N = (b1 + v) - b3;
                        const double O = (u - b0) + b2, P = (v - b1) + b3;
                        x[i0 + j] = a0 + a2;
                        x[i0 + N4 + j] = a1 + a3;
                        x[i0 + N4 - j] = b0 + b2;
                        x[i0 + 2 * N4 - j] = b1 + b3;
                        x[i0 + 2 * N4 + j] = M * C1 + N * S1;
                        x[i0 + 3 * N4 - j] = M * S1 - N * C1;
                        x[i0 + 3 * N4 + j] = O * C3 - P * S3;
                        x[i0 + 4 * N4 - j] = O * S3 + P * C3;
                    }
                }
            }
            s = 2 * p - N2;
            p = 4 * p;
        }
        // Each of the m - 1 stages divides by sqrt(2) once, and the length-2 stage below once
        // more, which gives 1/sqrt(n).
        for (int i = 0; i < n; ++i) x[i] = x[i] / S;
    }
    {
        long long s = 0, p = 4;
        while (s < n) {
            for (long long i0 = s; i0 < n; i0 += p) {
                const double a = x[i0], b = x[i0 + 1];
                x[i0] = a + b;
                x[i0 + 1] = a - b;
            }
            s = 2 * p - 2;
            p = 4 * p;
        }
        for (int i = 0; i < n; ++i) x[i] = x[i] / S;
    }
    int j = 1;
    for (int i = 1; i <= n - 1; ++i) {
        // j is the bit-reversed partner of i, both counted from 1. Swapping only when j > i
        // exchanges each pair once; for n = 8, i = 2 meets j = 5.
        if (j > i) {
            const double tmp = x[j - 1];
            x[j - 1] = x[i - 1];
            x[i - 1] = tmp;
        }
        int h = n / 2;
        while (j > h) {
            j = j - h;
            h = h / 2;
        }
        j = j + h;
    }
}

namespace {

// Fills q[n/2] to q[3n/2 - 1] with cos and sin of phi + pi/4, clear of the Hartley factors that
// end below n/2. It does not set the key itself: if hartley ran first on this q, the key would
// match and these factors would be skipped.
void rotation_tables(double* q, int n) {
    const int h = n / 2;
    if (key_is(q[0], n)) return;
    const double C = 0.707106781186547;
    const double delta = 3.141592652598793 / static_cast<double>(2 * n);
    double phi = 0.0;
    for (int i = 0; i <= h - 1; ++i) {
        q[h + i] = (std::cos(phi) - std::sin(phi)) * C;
        q[n + i] = (std::sin(phi) + std::cos(phi)) * C;
        phi = phi + delta;
    }
}

}  // namespace

void dct(double* x, double* y, int m, double* q) {
    const int n = 1 << m, h = n / 2;
    if (n == 1) return;
    rotation_tables(q, n);
    // Even positions go up, then odd positions come down: for n = 8, y is x0 x2 x4 x6 x7 x5 x3 x1.
    for (int i = 0; i <= h - 1; ++i) {
        y[i] = x[2 * i];
        y[h + i] = x[n - 1 - 2 * i];
    }
    hartley(y, m, q);
    x[0] = y[0];
    x[h] = y[h];
    // Outputs k and n - k come from one symmetric orthogonal 2 x 2 matrix, which is its own
    // inverse, so idct applies the same formulas. Outputs 0 and h have no partner and are copied.
    for (int k = 1; k <= h - 1; ++k) {
        const double A = q[h + k], B = q[n + k];
        x[k] = A * y[k] + B * y[n - k];
        x[n - k] = B * y[k] - A * y[n - k];
    }
}

void idct(double* x, double* y, int m, double* q) {
    const int n = 1 << m, h = n / 2;
    rotation_tables(q, n);
    y[0] = x[0];
    y[h] = x[h];
    for (int k = 1; k <= h - 1; ++k) {
        const double A = q[h + k], B = q[n + k];
        y[k] = A * x[k] + B * x[n - k];
        y[n - k] = B * x[k] - A * x[n - k];
    }
    hartley(y, m, q);
    for (int i = 0; i <= h - 1; ++i) {
        x[2 * i] = y[i];
        x[n - 1 - 2 * i] = y[h + i];
    }
}

// Uses sin(pi(k+1)(2j+1)/2n) = (-1)^j cos(pi(n-1-k)(2j+1)/2n): alternate the signs, take the
// cosine transform, reverse the result.
void dst(double* x, double* y, int m, double* q) {
    const int n = 1 << m, h = n / 2;
    if (h >= 1)
        for (int i = 1; i < n; i += 2) x[i] = -x[i];
    dct(x, y, m, q);
    if (h >= 1)
        for (int i = 0; i <= h - 1; ++i) {
            const double tmp = x[i];
            x[i] = x[n - 1 - i];
            x[n - 1 - i] = tmp;
        }
}

// Undoes the steps of dst in the opposite order.
void idst(double* x, double* y, int m, double* q) {
    const int n = 1 << m, h = n / 2;
    if (h >= 1)
        for (int i = 0; i <= h - 1; ++i) {
            const double tmp = x[i];
            x[i] = x[n - 1 - i];
            x[n - 1 - i] = tmp;
        }
    idct(x, y, m, q);
    if (h >= 1)
        for (int i = 1; i < n; i += 2) x[i] = -x[i];
}

// Transforms nn complex values in place, stored as real and imaginary parts in turn; nn must be a
// power of two. isign sets the sign of the exponent, and nothing is scaled.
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
            // wpr is cos(theta) - 1. Both new parts need the old wr and wi, hence the temporaries.
            const double wr_new = (wr * wpr - wi * wpi) + wr;
            const double wi_new = (wi * wpr + wr * wpi) + wi;
            wr = wr_new;
            wi = wi_new;
        }
        mmax = istep;
    }
}

// Treats n reals as n/2 complex values, then separates the spectra of the even and odd samples by
// combining each bin with its mirror.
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
    // Bins 0 and n/2 are both real, so they share the first pair.
    const double h = at(a, 1);
    at(a, 1) = h + at(a, 2);
    at(a, 2) = h - at(a, 2);
}

// Puts x at the odd places of a zeroed signal of length 8n, so that bin 2k + 1 has real part sum
// x[j] cos(pi(2j+1)(2k+1)/4n). w holds 8n doubles and must not overlap x; n must be a power of
// two.
void CosineTransform4(const double* x, double* y, double* w, int n) {
    for (int i = 0; i < 8 * n; ++i) w[i] = 0.0;
    for (int j = 0; j < n; ++j) w[2 * j + 1] = x[j];
    realft(w, 8 * n, 1);
    const double s = std::sqrt(2.0 / n);
    for (int k = 0; k < n; ++k) y[k] = s * w[4 * k + 2];
}

}  // namespace literal
