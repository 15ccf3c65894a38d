#include "kernels/periodic/transforms.h"

#include "kernels/periodic/filters.h"

namespace periodic {

namespace {

int clamp_level(int L, int J) { return L < 0 ? 0 : (L > J ? J : L); }

void analyse_column(double* column, int n, int L, int J, const double* g, const double* h, int m,
                    double* scratch) {
    const int last = L < 0 ? 0 : L;
    int b = n;
    for (int j = J - 1; j >= last; --j) {
        copydouble(column, scratch, b);
        downlo(scratch, b, h, m, column);
        downhi(scratch, b, g, m, column + b / 2);
        b /= 2;
    }
}

void synthesise_column(const double* coefficients, int L, int J, const double* g, const double* h, int m,
                       double* column, double* low, double* high) {
    int b = 1 << L;
    copydouble(coefficients, column, b);
    for (int j = L; j < J; ++j) {
        uplo(column, b, h, m, low);
        uphi(coefficients + b, b, g, m, high);
        adddouble(low, high, 2 * b, column);
        b *= 2;
    }
}

}  // namespace

void dpwt(const double* x, int n, int k, int L, int J, const double* g, const double* h, int m,
          double* coefficients, double* scratch) {
    copydouble(x, coefficients, n * k);
    for (int c = 0; c < k; ++c) analyse_column(coefficients + static_cast<long long>(c) * n, n, L, J, g, h, m, scratch);
}

void idpwt(const double* coefficients, int n, int k, int L, int J, const double* g, const double* h, int m,
           double* x, double* low, double* high) {
    const int coarse = clamp_level(L, J);
    for (int c = 0; c < k; ++c) {
        const long long offset = static_cast<long long>(c) * n;
        synthesise_column(coefficients + offset, coarse, J, g, h, m, x + offset, low, high);
    }
}

void unpackdouble(const double* source, int count, int stride, int start, double* destination) {
    const double* s = source + start;
    for (int k = 0; k < count; ++k) destination[k] = s[static_cast<long long>(k) * stride];
}

void packdouble(const double* source, int count, int stride, int start, double* destination) {
    double* d = destination + start;
    for (int k = 0; k < count; ++k) d[static_cast<long long>(k) * stride] = source[k];
}

void dpwt2(const double* image, int rows, int cols, int L, int J, const double* g, const double* h, int m,
           double* coefficients, double* scratch) {
    const int n = rows;
    copydouble(image, coefficients, rows * cols);
    double* line = scratch;
    double* low = scratch + n;
    double* high = scratch + 2 * n;
    const int last = L < 0 ? 0 : L;
    int b = n;
    for (int j = J - 1; j >= last; --j) {
        const int s = b / 2;
        for (int c = 0; c < b; ++c) {
            double* column = coefficients + static_cast<long long>(c) * n;
            copydouble(column, line, b);
            downlo(line, b, h, m, column);
            downhi(line, b, g, m, column + s);
        }
        for (int r = 0; r < b; ++r) {
            unpackdouble(coefficients, b, n, r, line);
            downlo(line, b, h, m, low);
            downhi(line, b, g, m, high);
            packdouble(low, s, n, r, coefficients);
            packdouble(high, s, n, r, coefficients + static_cast<long long>(s) * n);
        }
        b = s;
    }
}

void idpwt2(const double* coefficients, int rows, int cols, int L, int J, const double* g, const double* h, int m,
            double* image, double* scratch) {
    const int n = rows;
    copydouble(coefficients, image, rows * cols);
    double* sum = scratch;
    double* low = scratch + n;
    double* high = scratch + 2 * n;
    double* spread = scratch + 3 * n;
    int b = 1 << clamp_level(L, J);
    for (int j = clamp_level(L, J); j < J; ++j) {
        const int t = 2 * b;
        for (int r = 0; r < t; ++r) {
            unpackdouble(image, b, n, r, low);
            unpackdouble(image + static_cast<long long>(b) * n, b, n, r, high);
            uplo(low, b, h, m, sum);
            uphi(high, b, g, m, spread);
            adddouble(sum, spread, t, sum);
            packdouble(sum, t, n, r, image);
        }
        for (int c = 0; c < t; ++c) {
            double* column = image + static_cast<long long>(c) * n;
            uplo(column, b, h, m, low);
            uphi(column + b, b, g, m, high);
            adddouble(low, high, t, column);
        }
        b = t;
    }
}

}  // namespace periodic
