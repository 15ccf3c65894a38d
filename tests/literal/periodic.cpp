/*
 * Runs periodic wavelet transforms of signals and square images, one level at a time. downlo and
 * downhi halve a length; uplo and uphi double it and are their transposes, so an orthogonal filter
 * pair gives back the input up to rounding. The multilevel routines work on a leading block that
 * halves on the way down and doubles on the way up. In one dimension this leaves the coarse values
 * first and the details of level j at positions 2^j to 2^(j+1) - 1.
 */
#include "tests/literal/periodic.h"

#include <vector>

namespace literal {

namespace {
// In C++ the remainder takes the sign of the dividend, so -1 % 8 is -1; adding n and reducing
// again gives 7.
int mod(long long a, int n) { return static_cast<int>(((a % n) + n) % n); }
}  // namespace

void downlo(const double* x, int n, const double* h, int m, double* y) {
    for (int i = 0; i < n / 2; ++i) {
        double s = 0.0;
        for (int k = 0; k < m; ++k) s += h[k] * x[mod(2LL * i + k, n)];
        y[i] = s;
    }
}

void downhi(const double* x, int n, const double* g, int m, double* y) {
    for (int i = 0; i < n / 2; ++i) {
        double s = 0.0;
        // The taps run backwards from 2i + 1, where downlo runs forwards from 2i, so for i = 0 the
        // index is negative from k = 2 on.
        for (int k = 0; k < m; ++k) s += g[k] * x[mod(2LL * i + 1 - k, n)];
        y[i] = s;
    }
}

// Transpose of downlo, split by output parity: position 2i receives the even taps and 2i + 1 the
// odd ones. With m = 5 the even sum has (5 + 1) / 2 = 3 taps and the odd sum 5 / 2 = 2. Here n is
// the input length, so y holds 2n values.
void uplo(const double* c, int n, const double* h, int m, double* y) {
    for (int i = 0; i < n; ++i) {
        double even = 0.0;
        for (int k = 0; k < (m + 1) / 2; ++k) even += h[2 * k] * c[mod(i - k, n)];
        double odd = 0.0;
        for (int k = 0; k < m / 2; ++k) odd += h[2 * k + 1] * c[mod(i - k, n)];
        y[2 * i] = even;
        y[2 * i + 1] = odd;
    }
}

// Transpose of downhi. Because downhi reads position 2i + 1 - k, odd outputs meet the even taps
// and even outputs the odd ones, and the index moves forward with k.
void uphi(const double* d, int n, const double* g, int m, double* y) {
    for (int t = 0; t < n; ++t) {
        double odd = 0.0;
        for (int k = 0; k < (m + 1) / 2; ++k) odd += g[2 * k] * d[mod(t + k, n)];
        double even = 0.0;
        for (int k = 0; k < m / 2; ++k) even += g[2 * k + 1] * d[mod(t + k, n)];
        y[2 * t + 1] = odd;
        y[2 * t] = even;
    }
}

}  // namespace literal

namespace literal {

namespace {
// Makes the inverses start at the level where the forward transforms stop: an L below 0 acts as 0,
// and one above J as J, where nothing is filtered.
int clamp(int L, int J) { return L < 0 ? 0 : (L > J ? J : L); }
}  // namespace

void dpwt(const double* x, int n, int k, int L, int J, const double* g, const double* h, int m, double* coefficients) {
    std::vector<double> scratch(n);
    for (long long i = 0; i < static_cast<long long>(n) * k; ++i) coefficients[i] = x[i];
    for (int c = 0; c < k; ++c) {
        double* column = coefficients + static_cast<long long>(c) * n;
        int b = n;
        for (int j = J - 1; j >= (L < 0 ? 0 : L); --j) {
            // downlo writes into column while later outputs still need its old values, hence the
            // copy.
            for (int i = 0; i < b; ++i) scratch[i] = column[i];
            downlo(scratch.data(), b, h, m, column);
            // For n = 8 and L = 1 the details land in 4..7, then in 2..3, and the coarse values
            // remain in 0..1.
            downhi(scratch.data(), b, g, m, column + b / 2);
            b /= 2;
        }
    }
}

void idpwt(const double* coefficients, int n, int k, int L, int J, const double* g, const double* h, int m, double* x) {
    std::vector<double> low(n), high(n);
    const int coarse = clamp(L, J);
    for (int c = 0; c < k; ++c) {
        const double* w = coefficients + static_cast<long long>(c) * n;
        double* column = x + static_cast<long long>(c) * n;
        int b = 1 << coarse;
        for (int i = 0; i < b; ++i) column[i] = w[i];
        for (int j = coarse; j < J; ++j) {
            uplo(column, b, h, m, low.data());
            // b equals 2^j here, so w + b is where dpwt put the details of level j.
            uphi(w + b, b, g, m, high.data());
            for (int i = 0; i < 2 * b; ++i) column[i] = low[i] + high[i];
            b *= 2;
        }
    }
}

void dpwt2(const double* image, int n, int L, int J, const double* g, const double* h, int m, double* coefficients) {
    std::vector<double> line(n), low(n), high(n);
    for (long long i = 0; i < static_cast<long long>(n) * n; ++i) coefficients[i] = image[i];
    auto at = [&](int r, int c) -> double& { return coefficients[r + static_cast<long long>(c) * n]; };
    int b = n;
    for (int j = J - 1; j >= (L < 0 ? 0 : L); --j) {
        const int s = b / 2;
        // Columns are filtered before rows, and idpwt2 undoes them in the opposite order. Swapping
        // the passes would change the rounding and so the exact bits.
        for (int c = 0; c < b; ++c) {
            for (int r = 0; r < b; ++r) line[r] = at(r, c);
            downlo(line.data(), b, h, m, low.data());
            downhi(line.data(), b, g, m, high.data());
            for (int r = 0; r < s; ++r) at(r, c) = low[r], at(s + r, c) = high[r];
        }
        for (int r = 0; r < b; ++r) {
            for (int c = 0; c < b; ++c) line[c] = at(r, c);
            downlo(line.data(), b, h, m, low.data());
            downhi(line.data(), b, g, m, high.data());
            for (int c = 0; c < s; ++c) at(r, c) = low[c], at(r, s + c) = high[c];
        }
        // Only the top-left s x s quadrant, low-pass in both directions, goes on to the next
        // level.
        b = s;
    }
}

void idpwt2(const double* coefficients, int n, int L, int J, const double* g, const double* h, int m, double* image) {
    std::vector<double> low(n), high(n), up(2 * n), spread(2 * n);
    for (long long i = 0; i < static_cast<long long>(n) * n; ++i) image[i] = coefficients[i];
    auto at = [&](int r, int c) -> double& { return image[r + static_cast<long long>(c) * n]; };
    for (int j = clamp(L, J); j < J; ++j) {
        const int b = 1 << j, t = 2 * b;
        // All t rows are needed, not just the first b: the lower half holds the column details
        // that the second pass combines.
        for (int r = 0; r < t; ++r) {
            for (int c = 0; c < b; ++c) low[c] = at(r, c), high[c] = at(r, b + c);
            uplo(low.data(), b, h, m, up.data());
            uphi(high.data(), b, g, m, spread.data());
            for (int c = 0; c < t; ++c) at(r, c) = up[c] + spread[c];
        }
        for (int c = 0; c < t; ++c) {
            for (int r = 0; r < b; ++r) low[r] = at(r, c), high[r] = at(b + r, c);
            uplo(low.data(), b, h, m, up.data());
            uphi(high.data(), b, g, m, spread.data());
            for (int r = 0; r < t; ++r) at(r, c) = up[r] + spread[r];
        }
    }
}

}  // namespace literal
