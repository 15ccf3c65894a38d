#include "kernels/stationary/stationary.h"

#include <cstddef>

#include "kernels/periodic/filters.h"

namespace stationary {

using periodic::copydouble;
using periodic::downhi;
using periodic::downlo;
using periodic::uphi;
using periodic::uplo;

namespace {

// Scratch sections of n doubles each.
enum Section { kLeftShifted = 0, kFiltered = 1, kDetail = 2, kShiftedDetail = 3, kLevel = 4 };

double* section(double* scratch, int n, Section s) { return scratch + static_cast<std::ptrdiff_t>(s) * n; }
double* column(double* table, int n, int d) { return table + static_cast<std::ptrdiff_t>(d) * n; }
const double* column(const double* table, int n, int d) { return table + static_cast<std::ptrdiff_t>(d) * n; }

// The running smooth blocks alternate between column 0 and a scratch section, chosen so
// that the last step lands in column 0: no block ever has to be copied aside before its
// rows are overwritten.
double* smooth_target(double* table, double* spare, int steps_left) {
    return steps_left % 2 == 0 ? table : spare;
}

// Splits one parent block of b values twice, as it stands and shifted right by one.
void split_block(const double* parent, int b, const double* g, const double* h, int m, double* shifted,
                 double* details, double* smooths) {
    const int e = b / 2;
    rshift(parent, shifted, b);
    downhi(parent, b, g, m, details);
    downhi(shifted, b, g, m, details + e);
    downlo(parent, b, h, m, smooths);
    downlo(shifted, b, h, m, smooths + e);
}

// P = 0.5 * (((low + lshift(low_shifted)) + high) + lshift(high_shifted)), element by
// element, in one pass instead of two shifts, three additions and a halving.
void average_halves(double* P, const double* low_shifted, const double* high, const double* high_shifted,
                    int c) {
    const int last = c - 1;
    for (int i = 0; i < last; ++i) P[i] = (((P[i] + low_shifted[i + 1]) + high[i]) + high_shifted[i + 1]) * 0.5;
    P[last] = (((P[last] + low_shifted[0]) + high[last]) + high_shifted[0]) * 0.5;
}

// Rebuilds one parent of c = 2f values from its two smooth and two detail children.
void merge_block(const double* smooth, const double* detail, int f, const double* g, const double* h, int m,
                 double* scratch, int n, double* P) {
    double* low_shifted = section(scratch, n, kFiltered);
    double* high = section(scratch, n, kDetail);
    double* high_shifted = section(scratch, n, kShiftedDetail);
    uplo(smooth, f, h, m, P);
    uplo(smooth + f, f, h, m, low_shifted);
    uphi(detail, f, g, m, high);
    uphi(detail + f, f, g, m, high_shifted);
    average_halves(P, low_shifted, high, high_shifted, 2 * f);
}

}  // namespace

void rshift(const double* src, double* dst, int n) {
    dst[0] = src[n - 1];
    for (int i = 1; i < n; ++i) dst[i] = src[i - 1];
}

void lshift(const double* src, double* dst, int n) {
    for (int i = 0; i + 1 < n; ++i) dst[i] = src[i + 1];
    dst[n - 1] = src[0];
}

void half(double* a, int n) {
    for (int i = 0; i < n; ++i) a[i] *= 0.5;
}

void tiwt(const double* x, int n, int D, const double* g, const double* h, int m, double* table,
          double* scratch) {
    if (D <= 0) {
        copydouble(x, table, n);
        return;
    }
    double* shifted = section(scratch, n, kFiltered);
    double* spare = section(scratch, n, kLevel);
    const double* smooth = x;
    for (int i = 0; i < D; ++i) {
        const int b = n >> i;
        const int blocks = 1 << i;
        double* next = smooth_target(table, spare, D - 1 - i);
        double* details = column(table, n, i + 1);
        for (int j = 0; j < blocks; ++j) {
            const int start = j * b;
            split_block(smooth + start, b, g, h, m, shifted, details + start, next + start);
        }
        smooth = next;
    }
}

void tiwtsynthesis(double* x, int n, int D, const double* g, const double* h, int m,
                   const double* table, double* scratch) {
    if (D <= 0) {
        copydouble(table, x, n);
        return;
    }
    double* spare = section(scratch, n, kLevel);
    const double* smooth = column(table, n, 0);
    for (int d = D; d >= 1; --d) {
        const int c = n >> (d - 1);
        const int parents = 1 << (d - 1);
        double* next = smooth_target(x, spare, d - 1);
        const double* details = column(table, n, d);
        for (int j = 0; j < parents; ++j) {
            const int start = j * c;
            merge_block(smooth + start, details + start, c / 2, g, h, m, scratch, n, next + start);
        }
        smooth = next;
    }
}

}  // namespace stationary
