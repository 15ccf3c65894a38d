/*
 * Splits a signal of 3^J values into block medians and the errors of predicting each finer level
 * from them, and inverts the split. fwtmed sorts X in ever longer blocks, reads a median from the
 * middle of each, refines the medians with NonlinearSubdivide and stores the scaled errors; iwtmed
 * repeats the refinement from the coarse end and adds the errors back. The nonlinear rules place
 * children at a plus a multiple of b - a, where the multiple depends only on the ratio r of
 * neighbouring differences and comes from tables of formulas. LinearSubdivide does the same
 * subdivision with fixed weights.
 */
#include "tests/literal/pyramids_median.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include "kernels/periodic/filters.h"

namespace literal {
namespace median {

namespace {

// One line of a kernel's table: r in [lo, hi] (or in [lo2, hi2] when that is given).
struct Line {
    double lo, hi;
    // The second interval lets one formula serve two ranges that have another formula between
    // them, as in q2 and q2left.
    double lo2, hi2;
    std::function<double(double)> value;
};

// Marks an absent second interval. No comparison with NaN is true, so such an interval cannot
// match.
constexpr double kNone = NAN;

// The first matching line wins. Intervals are closed, so line order decides at a shared endpoint:
// in q1, r = -3 goes to the S3 formula and not to the line after it. A NaN r matches no line and
// reaches otherwise.
double search(const std::vector<Line>& table, double r, const std::function<double(double)>& otherwise) {
    for (const Line& line : table) {
        const bool first = line.lo <= r && r <= line.hi;
        const bool second = !std::isnan(line.lo2) && line.lo2 <= r && r <= line.hi2;
        if (first || second) return line.value(r);
    }
    return otherwise(r);
}

double S1(double r) { return std::sqrt((16 * r + 16) + r * r); }
double S2(double r) { return std::sqrt((16 * r + 1) + (r * r) * 16); }
// The radicand is negative for r between about 0.02 and 62, so the tables use this only from -3 to
// -1/3. At r = -3 it is 186 + 1 + 9 = 196, giving 14.
double S3(double r) { return std::sqrt((-62 * r + 1) + r * r); }

// Breakpoints as doubles, such as 7/3 and 51/14. Ranges that meet must use the same value, or an r
// between them would drop to the fallback.
const double k7_3 = 2.3333333333333335;
const double k3_7 = 0.42857142857142855;
const double km1_3 = -0.3333333333333333;
const double k0_2 = 0.2;
const double k2_85 = 2.85;
const double k51_14 = 3.642857142857143;
const double k23_11 = 2.090909090909091;
const double km10_7 = -1.4285714285714286;
const double km0_7 = -0.7;

double pow3(int k) { return std::pow(3.0, k); }

}  // namespace

// Position of the first child as a multiple of b - a. The pieces meet at their ends: at r = 5 the
// first formula gives (35 + 59 - 8 * 11) / 27 = 2/9, and so does the fallback (7 - 5) / 9.
double q1(double r) {
    static const std::vector<Line> table = {
        {k7_3, 5, kNone, kNone, [](double r) { return ((7 * r + 59) - 8 * S1(r)) / 27; }},
        {k0_2, k3_7, kNone, kNone, [](double r) { return ((16 * r + 26) - 4 * S2(r)) / 27; }},
        {-3, km1_3, kNone, kNone, [](double r) { return ((13 * r + 77) + 8 * S3(r)) / 135; }},
        {-11, -3, kNone, kNone, [](double r) { return ((214 * r - 323) - 35 * (r * r)) / ((r - 1) * 288); }},
    };
    return search(table, r, [](double r) { return (7 - r) / 9; });
}

// The middle child equals b, a multiple of 1, unless r lies between -3 and -1/3, where the two
// differences have opposite signs and comparable size.
double q2(double r) {
    static const std::vector<Line> table = {
        {km10_7, km0_7, kNone, kNone,
         [](double r) {
             return (((-1174 * r + 1097) + 17 * (r * r)) + (-8 * r + 278) * S3(r)) / (((-4 * r + 4) + S3(r)) * 270);
         }},
        {-3, km10_7, km0_7, km1_3, [](double r) { return ((7 * r + 23) + (S3(r) + S3(r))) / 30; }},
    };
    return search(table, r, [](double) { return 1.0; });
}

// The three left functions place the children of the edge value a. For evenly spaced values r is 1
// and they give -1/3, 0 and 1/3.
double q1left(double r) {
    static const std::vector<Line> table = {
        {k7_3, 5, kNone, kNone, [](double r) { return ((76 * r + 251) - 56 * S1(r)) / 27; }},
        {k0_2, k3_7, kNone, kNone, [](double r) { return ((-32 * r - 25) + 8 * S2(r)) / 27; }},
        {-3, km1_3, kNone, kNone, [](double r) { return ((11 * r - 101) - 14 * S3(r)) / 270; }},
        {k23_11, k7_3, kNone, kNone, [](double r) { return ((214 * r - 323) - 35 * (r * r)) / ((r - 1) * 288); }},
    };
    return search(table, r, [](double r) { return ((r + r) - 5) / 9; });
}

// The ranges on either side share the first formula, while 2.85 to 51/14 has its own. Outside 7/3
// to 5 the middle child equals a.
double q2left(double r) {
    static const std::vector<Line> table = {
        {k7_3, k2_85, k51_14, 5, [](double r) { return ((5 * r + 19) - 4 * S1(r)) / 3; }},
        {k2_85, k51_14, kNone, kNone,
         [](double r) {
             return (((-32 * r - 32) - 5 * (r * r)) + (4 * r + 8) * S1(r)) / (((-2 * r - 4) + S1(r)) * (-27));
         }},
    };
    return search(table, r, [](double) { return 0.0; });
}

double q3left(double r) {
    static const std::vector<Line> table = {
        {k7_3, 5, kNone, kNone, [](double r) { return ((22 * r + 107) - 20 * S1(r)) / 27; }},
        {k0_2, k3_7, kNone, kNone, [](double r) { return ((16 * r + 17) - 4 * S2(r)) / 27; }},
        {-3, km1_3, kNone, kNone, [](double r) { return ((r + 17) + (S3(r) + S3(r))) / 54; }},
        {5, 13, kNone, kNone, [](double r) { return ((214 * r - 323) - 35 * (r * r)) / ((r - 1) * 288); }},
    };
    return search(table, r, [](double r) { return (4 - r) / 9; });
}

// The last child mirrors the first: reading the values from right to left turns r into 1/r, so q1
// serves both ends. For 0, 3, 6 the ratio is 1 and q1 is 2/3, which gives 2, 3 and 3 * (2 - 2/3) =
// 4.
void QuadMedRefine(double a, double b, double c, double* o0, double* o1, double* o2) {
    const double d = b - a;
    // A NaN difference has to take this branch: with b NaN, the mirrored call below would repeat
    // without end.
    if (std::fabs(d) >= 1e-14 || std::isnan(d)) {
        const double r = (c - b) / d;
        *o0 = q1(r) * d + a;
        *o1 = q2(r) * d + a;
        // 1/r blows up as r nears 0, but q1(1/r) * r tends to -1/9, which gives the factor 10/9
        // below.
        if (std::fabs(r) > 1e-14) {
            const double g = q1(1.0 / r);
            *o2 = d * ((1.0 + r) - g * r) + a;
        } else {
            *o2 = (d * 10.0) / 9.0 + a;
        }
    } else if (std::fabs(c - b) < 1e-14) {
        *o2 = a;
        *o1 = a;
        *o0 = a;
    } else {
        // Here a and b agree within the tolerance but b and c do not, so the mirrored call divides
        // by c - b instead. That difference is large enough for the first branch, so the recursion
        // is one level deep. The output pointers are swapped to undo the reversal.
        QuadMedRefine(-c, -b, -a, o2, o1, o0);
        *o2 = -*o2;
        *o1 = -*o1;
        *o0 = -*o0;
    }
}

void QuadMedRefineLeft(double a, double b, double c, double* o0, double* o1, double* o2) {
    const double d = b - a;
    if (std::fabs(d) >= 1e-14 || std::isnan(d)) {
        const double r = (c - b) / d;
        *o0 = q1left(r) * d + a;
        *o1 = q2left(r) * d + a;
        *o2 = q3left(r) * d + a;
    } else if (std::fabs(c - b) < 1e-14) {
        *o2 = a;
        *o1 = a;
        *o0 = a;
    } else {
        // the limit of the first branch as b - a tends to 0
        *o0 = a + (2 * (c - b)) / 9;
        *o1 = a;
        *o2 = a + (-(c - b) / 9);
    }
}

// These weights are what QuadMedRefine gives when its lookups reach their fallbacks: (7 - r) / 9
// times b - a, plus a, equals (2a + 8b - c) / 9.
void QuadLMIRefine(double a, double b, double c, double* o0, double* o1, double* o2) {
    const double eight_b = 8 * b;
    *o0 = (((a + a) + eight_b) - c) / 9;
    *o1 = b;
    *o2 = ((eight_b - a) + (c + c)) / 9;
}

void QuadLMIRefineLeft(double a, double b, double c, double* o0, double* o1, double* o2) {
    *o0 = ((14 * a - 7 * b) + (c + c)) / 9;
    *o1 = a;
    *o2 = ((5 * a + 5 * b) - c) / 9;
}

namespace {

using Rule = void (*)(double, double, double, double*, double*, double*);

// Applies one rule set along a line; the edges have neighbours on one side only and use the left
// rule. D = 2 reads three values at each edge, so n must be at least 3. A D other than 0 or 2
// leaves f as it was.
void subdivide(const double* v, double* f, int n, int D, Rule left, Rule middle) {
    if (D == 0) {
        for (int k = 0; k < n; ++k) f[3 * k] = f[3 * k + 1] = f[3 * k + 2] = v[k];
    } else if (D == 2) {
        left(v[0], v[1], v[2], &f[0], &f[1], &f[2]);
        if (n - 1 > 1)
            for (int k = 1; k <= n - 2; ++k) middle(v[k - 1], v[k], v[k + 1], &f[3 * k], &f[3 * k + 1], &f[3 * k + 2]);
        // The right edge is the left rule on reversed, negated values, with outputs stored from
        // the outermost child inwards and then negated back.
        left(-v[n - 1], -v[n - 2], -v[n - 3], &f[3 * n - 1], &f[3 * n - 2], &f[3 * n - 3]);
        f[3 * n - 1] = -f[3 * n - 1];
        f[3 * n - 2] = -f[3 * n - 2];
        f[3 * n - 3] = -f[3 * n - 3];
    }
}

}  // namespace

void NonlinearSubdivide(const double* v, double* f, int n, int D) {
    subdivide(v, f, n, D, QuadMedRefineLeft, QuadMedRefine);
}

void LinearSubdivide(const double* v, double* f, int n, int D) {
    subdivide(v, f, n, D, QuadLMIRefineLeft, QuadLMIRefine);
}

// Removes the smallest head of three ascending runs of m values and advances that run's cursor. On
// ties C goes before B and B before A, which settles the order of 0.0 and -0.0 and so affects bit
// equality. Call it at most 3m times: with all runs used up it would read C[m].
double min3(const double* A, const double* B, const double* C, int* ia, int* ib, int* ic, int m) {
    const bool a_done = *ia == m, b_done = *ib == m, c_done = *ic == m;
    int which;  // 0: A, 1: B
    double candidate;
    if (!a_done && b_done) {
        which = 0;
        candidate = A[*ia];
    } else if (!a_done && !b_done) {
        if (B[*ib] > A[*ia]) {
            which = 0;
            candidate = A[*ia];
        } else {
            which = 1;
            candidate = B[*ib];
        }
    } else if (a_done && !b_done) {
        which = 1;
        candidate = B[*ib];
    } else {
        const double value = C[*ic];
        *ic += 1;
        return value;
    }
    if (!c_done && !(C[*ic] > candidate)) {
        const double value = C[*ic];
        *ic += 1;
        return value;
    }
    if (which == 0)
        *ia += 1;
    else
        *ib += 1;
    return candidate;
}

void Merge3(const double* A, const double* B, const double* C, double* out, int offset, int m) {
    if (3 * m <= 0) return;
    int ia = 0, ib = 0, ic = 0;
    for (int i = 0; i < 3 * m; ++i) out[offset + i] = min3(A, B, C, &ia, &ib, &ic, m);
}

// Each run of 3^(J - j) values must already be sorted, so j has to go down from J one step at a
// time. With J = 2, j = 2 sorts three triples and j = 1 merges them into one run of nine.
void TriMergeSort(double* X, int j, int J) {
    const int m = static_cast<int>(std::pow(3.0, J - j));
    const int groups = static_cast<int>(std::pow(3.0, j)) / 3;
    double* P = static_cast<double*>(std::malloc(sizeof(double) * m));
    double* Q = static_cast<double*>(std::malloc(sizeof(double) * m));
    double* R = static_cast<double*>(std::malloc(sizeof(double) * m));
    for (int g = 0; g < groups; ++g) {
        const int base = 3 * m * g;
        // The merge writes over the range it reads from, so the three runs are copied out first.
        periodic::copydouble(X, base, P, m);
        periodic::copydouble(X, base + m, Q, m);
        periodic::copydouble(X, base + 2 * m, R, m);
        Merge3(P, Q, R, X, base, m);
    }
    std::free(P);
    std::free(Q);
    std::free(R);
}

void fwtmed(double* X, int L, int D, double* WC, int n, int J) {
    std::vector<double> A(n), B(n / 3), C(n);
    periodic::copydouble(X, A.data(), n);
    if (J > L) {
        for (int j = J;; --j) {
            const int c = J - j;
            TriMergeSort(X, j, J);
            const int g = static_cast<int>(std::pow(3.0, c + 1));
            const int m = static_cast<int>(std::pow(3.0, J)) / g;
            // A sorted block of g values has its median at offset (g - 1) / 2: for n = 9 that is
            // X[1], X[4], X[7], then X[4] alone. Each median is taken over all samples of its
            // block, not over finer medians, so X must stay sorted from pass to pass.
            for (int i = 0; i < m; ++i) B[i] = X[(g - 1) / 2 + i * g];
            NonlinearSubdivide(B.data(), C.data(), m, D);
            const int N = static_cast<int>(std::pow(3.0, j));
            for (int i = 0; i < N; ++i) WC[N + i] = std::pow(3.0, c * 0.5) * (A[i] - C[i]);
            // Comes before the exit test so that A holds level L after the last pass too.
            periodic::copydouble(B.data(), A.data(), static_cast<int>(std::pow(3.0, j - 1)));
            if (L >= j - 1) break;
        }
    }
    // level L is in A (the signal itself when L = J)
    for (int i = 0; i < pow3(L); ++i) WC[i] = std::pow(3.0, (J - L) * 0.5) * A[i];
}

void iwtmed(const double* WC, int L, int D, double* y, int n, int J) {
    std::vector<double> P(n);
    for (int i = 0; i < pow3(L); ++i) y[i] = WC[i] / std::pow(3.0, (J - L) * 0.5);
    for (int j = L + 1; j <= J; ++j) {
        const int c = J - j;
        // At this point y holds the coarser level, so the prediction repeats the forward one up to
        // rounding. It goes to P because y is overwritten next.
        NonlinearSubdivide(y, P.data(), static_cast<int>(pow3(j - 1)), D);
        const int N = static_cast<int>(pow3(j));
        for (int i = 0; i < N; ++i) y[i] = WC[N + i] / std::pow(3.0, c * 0.5) + P[i];
    }
}

}  // namespace median
}  // namespace literal
