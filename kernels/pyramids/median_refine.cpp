// The median and point-value refinement rules and the sequence routines that apply them.
//
// Every kernel of r is a table of closed intervals tested top to bottom (an end shared by
// two lines belongs to the upper one, NaN falls through to the last line). Formulas are
// evaluated exactly as written, left to right, the division last; the interval ends are
// the doubles spelled out below, not whatever an expression for them would round to.
#include <cmath>

#include "kernels/pyramids/average.h"
#include "kernels/pyramids/median.h"

namespace pyramids {

namespace {

constexpr double kTolerance = 1e-14;

constexpr double kSevenThirds = 2.3333333333333335;           // 7/3
constexpr double kThreeSevenths = 0.42857142857142855;        // 3/7
constexpr double kMinusOneThird = -0.3333333333333333;        // -1/3
constexpr double kOneFifth = 0.2;                             // 1/5
constexpr double kTwoPointEightyFive = 2.85;                  // 57/20
constexpr double kFiftyOneFourteenths = 3.642857142857143;     // 51/14
constexpr double kTwentyThreeElevenths = 2.090909090909091;   // 23/11
constexpr double kMinusTenSevenths = -1.4285714285714286;     // -10/7
constexpr double kMinusSevenTenths = -0.7;                    // -7/10

inline bool within(double r, double lo, double hi) { return lo <= r && r <= hi; }

inline double S1(double r) { return std::sqrt((16.0 * r + 16.0) + r * r); }
inline double S2(double r) { return std::sqrt((16.0 * r + 1.0) + (r * r) * 16.0); }
inline double S3(double r) { return std::sqrt((-62.0 * r + 1.0) + r * r); }

// The rational line shared by q1, q1left and q3left on their outer intervals.
inline double rational_branch(double r) { return ((214.0 * r - 323.0) - 35.0 * (r * r)) / ((r - 1.0) * 288.0); }

}  // namespace

double q1(double r) {
    if (within(r, kSevenThirds, 5.0)) return ((7.0 * r + 59.0) - 8.0 * S1(r)) / 27.0;
    if (within(r, kOneFifth, kThreeSevenths)) return ((16.0 * r + 26.0) - 4.0 * S2(r)) / 27.0;
    if (within(r, -3.0, kMinusOneThird)) return ((13.0 * r + 77.0) + 8.0 * S3(r)) / 135.0;
    if (within(r, -11.0, -3.0)) return rational_branch(r);
    return (7.0 - r) / 9.0;
}

double q2(double r) {
    if (within(r, kMinusTenSevenths, kMinusSevenTenths)) {
        const double s = S3(r);
        return (((-1174.0 * r + 1097.0) + 17.0 * (r * r)) + (-8.0 * r + 278.0) * s) / (((-4.0 * r + 4.0) + s) * 270.0);
    }
    if (within(r, -3.0, kMinusTenSevenths) || within(r, kMinusSevenTenths, kMinusOneThird)) {
        const double s = S3(r);
        return ((7.0 * r + 23.0) + (s + s)) / 30.0;
    }
    return 1.0;
}

double q1left(double r) {
    if (within(r, kSevenThirds, 5.0)) return ((76.0 * r + 251.0) - 56.0 * S1(r)) / 27.0;
    if (within(r, kOneFifth, kThreeSevenths)) return ((-32.0 * r - 25.0) + 8.0 * S2(r)) / 27.0;
    if (within(r, -3.0, kMinusOneThird)) return ((11.0 * r - 101.0) - 14.0 * S3(r)) / 270.0;
    if (within(r, kTwentyThreeElevenths, kSevenThirds)) return rational_branch(r);
    return ((r + r) - 5.0) / 9.0;
}

double q2left(double r) {
    if (within(r, kSevenThirds, kTwoPointEightyFive) || within(r, kFiftyOneFourteenths, 5.0))
        return ((5.0 * r + 19.0) - 4.0 * S1(r)) / 3.0;
    if (within(r, kTwoPointEightyFive, kFiftyOneFourteenths)) {
        const double s = S1(r);
        return (((-32.0 * r - 32.0) - 5.0 * (r * r)) + (4.0 * r + 8.0) * s) / (((-2.0 * r - 4.0) + s) * (-27.0));
    }
    return 0.0;
}

double q3left(double r) {
    if (within(r, kSevenThirds, 5.0)) return ((22.0 * r + 107.0) - 20.0 * S1(r)) / 27.0;
    if (within(r, kOneFifth, kThreeSevenths)) return ((16.0 * r + 17.0) - 4.0 * S2(r)) / 27.0;
    if (within(r, -3.0, kMinusOneThird)) {
        const double s = S3(r);
        return ((r + 17.0) + (s + s)) / 54.0;
    }
    if (within(r, 5.0, 13.0)) return rational_branch(r);
    return (4.0 - r) / 9.0;
}

namespace {

// The rule for a triple whose first difference d = b - a is usable (|d| >= tolerance or
// NaN). The right third is the left-third rule of the mirrored triple (c, b, a), whose
// ratio is 1/r, rewritten in terms of a, d and r; as r tends to 0 it tends to a + 10d/9.
inline void refine_middle(double a, double b, double c, double d, double* o0, double* o1, double* o2) {
    const double r = (c - b) / d;
    *o0 = q1(r) * d + a;
    *o1 = q2(r) * d + a;
    if (std::fabs(r) > kTolerance) {
        const double g = q1(1.0 / r);
        *o2 = d * ((1.0 + r) - g * r) + a;
    } else {
        *o2 = (d * 10.0) / 9.0 + a;
    }
}

inline bool usable(double difference) { return !(std::fabs(difference) < kTolerance); }

}  // namespace

void QuadMedRefine(double a, double b, double c, double* o0, double* o1, double* o2) {
    const double d = b - a;
    if (usable(d)) {
        refine_middle(a, b, c, d, o0, o1, o2);
    } else if (!usable(c - b)) {
        *o2 = a;
        *o1 = a;
        *o0 = a;
    } else {
        // Evaluate the mirrored triple, whose first difference c - b is usable, and negate
        // back. The negations are kept as written: they fix the signs of zero results.
        const double mb = -b, mc = -c;
        double t0, t1, t2;
        refine_middle(mc, mb, -a, mb - mc, &t0, &t1, &t2);
        *o2 = -t0;
        *o1 = -t1;
        *o0 = -t2;
    }
}

void QuadMedRefineLeft(double a, double b, double c, double* o0, double* o1, double* o2) {
    const double d = b - a;
    if (usable(d)) {
        const double r = (c - b) / d;
        *o0 = q1left(r) * d + a;
        *o1 = q2left(r) * d + a;
        *o2 = q3left(r) * d + a;
    } else if (!usable(c - b)) {
        *o2 = a;
        *o1 = a;
        *o0 = a;
    } else {
        // First two medians equal: the quadratic is symmetric about the boundary of the
        // first two blocks, so the first block's thirds are the middle block's in reverse
        // order. These are the last lines of q1left, q2left and q3left with d = 0.
        const double e = c - b;
        *o0 = (e + e) / 9.0 + a;
        *o1 = a;
        *o2 = a - e / 9.0;
    }
}

void QuadLMIRefine(double a, double b, double c, double* o0, double* o1, double* o2) {
    const double p = 8.0 * b;
    *o0 = (((a + a) + p) - c) / 9.0;
    *o1 = b;
    *o2 = ((p - a) + (c + c)) / 9.0;
}

void QuadLMIRefineLeft(double a, double b, double c, double* o0, double* o1, double* o2) {
    *o0 = ((14.0 * a - 7.0 * b) + (c + c)) / 9.0;
    *o1 = a;
    *o2 = ((5.0 * a + 5.0 * b) - c) / 9.0;
}

namespace {

// Left rule on the first block, middle rule on every inner one, and the left rule on the
// negated, reversed last three values for the last block, negated back and stored right to
// left. The negations are kept as written: they fix the signs of zero results.
template <void Middle(double, double, double, double*, double*, double*),
          void Left(double, double, double, double*, double*, double*)>
void refine_quadratic(const double* v, double* f, int n) {
    Left(v[0], v[1], v[2], &f[0], &f[1], &f[2]);
    double a = v[0], b = v[1];
    for (int k = 1; k + 1 < n; ++k) {
        const double c = v[k + 1];
        Middle(a, b, c, &f[3 * k], &f[3 * k + 1], &f[3 * k + 2]);
        a = b;
        b = c;
    }
    double o0, o1, o2;
    Left(-v[n - 1], -v[n - 2], -v[n - 3], &o0, &o1, &o2);
    f[3 * n - 1] = -o0;
    f[3 * n - 2] = -o1;
    f[3 * n - 3] = -o2;
}

}  // namespace

void NonlinearSubdivide(const double* v, double* f, int n, int D) {
    if (D == 0)
        triplicate(v, f, n);
    else if (D == 2)
        refine_quadratic<QuadMedRefine, QuadMedRefineLeft>(v, f, n);
}

void LinearSubdivide(const double* v, double* f, int n, int D) {
    if (D == 0)
        triplicate(v, f, n);
    else if (D == 2)
        refine_quadratic<QuadLMIRefine, QuadLMIRefineLeft>(v, f, n);
}

}  // namespace pyramids
