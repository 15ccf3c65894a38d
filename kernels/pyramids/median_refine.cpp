// The median and point-value refinement rules and the sequence routines that apply them.
//
// Every kernel of r is a table of closed intervals tested top to bottom (an end shared by
// two lines belongs to the upper one, NaN falls through to the last line). Formulas are
// evaluated exactly as written, left to right, the division last; the interval ends are
// the doubles spelled out below, not whatever an expression for them would round to.
#include <cmath>

#include "kernels/pyramids/average.h"
#include "kernels/pyramids/grains.h"
#include "kernels/pyramids/median.h"
#include "kernels/pyramids/refine_lanes.h"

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

// ---- the median rule over vectors, one block per lane ---------------------------------------
//
// Every lane evaluates the lines of each table that its r selects, exactly as the scalar
// kernels do; the lanes differ only in which line they take. Each line's last operation is
// a division (and the square-root lines take one root), so a lane first selects the
// numerator, the denominator and the root's argument of its line and then divides, or
// takes the root, once. The q2 lines that take a root lie inside the q1 line that takes
// S3, so q1's root serves q2 too. Lanes whose line needs no root or division compute one
// anyway on a value they then discard; that cannot trap (the floating-point exceptions
// are masked) and changes nothing.

namespace {

template <int W>
using vec = simd::vec<W>;
template <int W>
using mask = typename simd::Lanes<W>::index;

template <int W>
CASCADE_INLINE mask<W> within(const vec<W>& r, double lo, double hi) {
    return (r >= lo) & (r <= hi);
}

template <int W>
CASCADE_INLINE vec<W> pick(const mask<W>& m, const vec<W>& yes, const vec<W>& no) {
    return m ? yes : no;
}

// q1 of every lane; *root receives the root it took (S3(r) wherever r is in [-3, -1/3]).
template <int W>
CASCADE_INLINE vec<W> q1_lanes(const vec<W>& r, vec<W>* root) {
    const vec<W> rr = r * r;
    const mask<W> in1 = within<W>(r, kSevenThirds, 5.0);
    const mask<W> in2 = within<W>(r, kOneFifth, kThreeSevenths);
    const mask<W> in3 = within<W>(r, -3.0, kMinusOneThird);
    const mask<W> in4 = within<W>(r, -11.0, -3.0);
    const vec<W> arg1 = (16.0 * r + 16.0) + rr;
    const vec<W> arg2 = (16.0 * r + 1.0) + rr * 16.0;
    const vec<W> arg3 = (-62.0 * r + 1.0) + rr;
    const vec<W> s = simd::sqrt<W>(pick<W>(in1, arg1, pick<W>(in2, arg2, arg3)));
    *root = s;
    vec<W> num = 7.0 - r, den = simd::splat<W>(9.0);
    num = pick<W>(in4, (214.0 * r - 323.0) - 35.0 * rr, num);
    den = pick<W>(in4, (r - 1.0) * 288.0, den);
    num = pick<W>(in3, (13.0 * r + 77.0) + 8.0 * s, num);
    den = pick<W>(in3, simd::splat<W>(135.0), den);
    num = pick<W>(in2, (16.0 * r + 26.0) - 4.0 * s, num);
    den = pick<W>(in2, simd::splat<W>(27.0), den);
    num = pick<W>(in1, (7.0 * r + 59.0) - 8.0 * s, num);
    den = pick<W>(in1, simd::splat<W>(27.0), den);
    return num / den;
}

// q2 of every lane, given s = S3(r) wherever r is in [-3, -1/3].
template <int W>
CASCADE_INLINE vec<W> q2_lanes(const vec<W>& r, const vec<W>& s) {
    const mask<W> in1 = within<W>(r, kMinusTenSevenths, kMinusSevenTenths);
    const mask<W> in2 = within<W>(r, -3.0, kMinusTenSevenths) | within<W>(r, kMinusSevenTenths, kMinusOneThird);
    const vec<W> num1 = ((-1174.0 * r + 1097.0) + 17.0 * (r * r)) + (-8.0 * r + 278.0) * s;
    const vec<W> den1 = ((-4.0 * r + 4.0) + s) * 270.0;
    const vec<W> num2 = (7.0 * r + 23.0) + (s + s);
    const vec<W> q = pick<W>(in1, num1, num2) / pick<W>(in1, den1, simd::splat<W>(30.0));
    return pick<W>(in1 | in2, q, simd::splat<W>(1.0));
}

// refine_middle on every lane. Its two outcomes for the right third share one division:
// 1 / r where |r| exceeds the tolerance, (d * 10) / 9 elsewhere.
template <int W>
CASCADE_INLINE void refine_middle_lanes(const vec<W>& a, const vec<W>& b, const vec<W>& c, const vec<W>& d, vec<W>& o0,
                                        vec<W>& o1, vec<W>& o2) {
    const vec<W> r = (c - b) / d;
    vec<W> s, unused;
    const vec<W> g1 = q1_lanes<W>(r, &s);
    o0 = g1 * d + a;
    o1 = q2_lanes<W>(r, s) * d + a;
    const mask<W> large = simd::abs<W>(r) > kTolerance;
    const vec<W> quotient = pick<W>(large, simd::splat<W>(1.0), d * 10.0) / pick<W>(large, r, simd::splat<W>(9.0));
    const vec<W> g = q1_lanes<W>(quotient, &unused);
    o2 = pick<W>(large, d * ((1.0 + r) - g * r) + a, quotient + a);
}

struct MedianRules {
    static void left(double a, double b, double c, double* o0, double* o1, double* o2) {
        QuadMedRefineLeft(a, b, c, o0, o1, o2);
    }
    static void middle(double a, double b, double c, double* o0, double* o1, double* o2) {
        QuadMedRefine(a, b, c, o0, o1, o2);
    }
    // QuadMedRefine on every lane: a usable first difference takes the triple itself, a
    // flat one whose second difference is usable takes the mirrored triple (-c, -b, -a),
    // negated back; both go through one refine_middle_lanes.
    template <int W>
    static CASCADE_INLINE void middle(const vec<W>& a, const vec<W>& b, const vec<W>& c, vec<W>& o0, vec<W>& o1,
                                      vec<W>& o2) {
        const vec<W> d = b - a;
        const mask<W> direct = ~(simd::abs<W>(d) < kTolerance);
        const mask<W> flat = ~direct & (simd::abs<W>(c - b) < kTolerance);
        const vec<W> mb = -b, mc = -c;
        vec<W> t0, t1, t2;
        refine_middle_lanes<W>(pick<W>(direct, a, mc), pick<W>(direct, b, mb), pick<W>(direct, c, -a),
                               pick<W>(direct, d, mb - mc), t0, t1, t2);
        o0 = pick<W>(direct, t0, pick<W>(flat, a, -t2));
        o1 = pick<W>(direct, t1, pick<W>(flat, a, -t1));
        o2 = pick<W>(direct, t2, pick<W>(flat, a, -t0));
    }
};

struct PointValueRules {
    static void left(double a, double b, double c, double* o0, double* o1, double* o2) {
        QuadLMIRefineLeft(a, b, c, o0, o1, o2);
    }
    static void middle(double a, double b, double c, double* o0, double* o1, double* o2) {
        QuadLMIRefine(a, b, c, o0, o1, o2);
    }
    template <int W>
    static CASCADE_INLINE void middle(const vec<W>& a, const vec<W>& b, const vec<W>& c, vec<W>& o0, vec<W>& o1,
                                      vec<W>& o2) {
        const vec<W> p = 8.0 * b;
        o0 = (((a + a) + p) - c) / 9.0;
        o1 = b;
        o2 = ((p - a) + (c + c)) / 9.0;
    }
};

// The AVX-512 path runs the median rule four lanes at a time: GCC 12 cannot keep eight-lane
// comparison results as values under AVX-512F alone and splits every comparison into
// scalar ones, which made the eight-lane rule several times slower than the four-lane one;
// the divisions and roots, which dominate, have the same throughput per lane either way.
template <int W>
CASCADE_INLINE void median_body(const lanes::Source& v, long n, int D, const lanes::Output& out, long begin,
                                long end) {
    lanes::refine<(W > 4 ? 4 : W), MedianRules>(v, n, D, out, begin, end);
}
template <int W>
CASCADE_INLINE void point_value_body(const lanes::Source& v, long n, int D, const lanes::Output& out, long begin,
                                     long end) {
    lanes::refine<W, PointValueRules>(v, n, D, out, begin, end);
}

}  // namespace

CASCADE_DISPATCH(void, refine_median_blocks, median_body,
                 (const lanes::Source& v, long n, int D, const lanes::Output& out, long begin, long end),
                 (v, n, D, out, begin, end))
CASCADE_DISPATCH(void, refine_point_values_blocks, point_value_body,
                 (const lanes::Source& v, long n, int D, const lanes::Output& out, long begin, long end),
                 (v, n, D, out, begin, end))

void refine_median(const double* v, int n, int D, const lanes::Output& out) {
    lanes::split_blocks(n, D, grains::of(grains::kMedianRule),
                        [&](long begin, long end) { refine_median_blocks({v, 0}, n, D, out, begin, end); });
}

void refine_point_values(const double* v, int n, int D, const lanes::Output& out) {
    lanes::split_blocks(n, D, grains::of(grains::kPointValueRule),
                        [&](long begin, long end) { refine_point_values_blocks({v, 0}, n, D, out, begin, end); });
}

void NonlinearSubdivide(const double* v, double* f, int n, int D) {
    refine_median(v, n, D, lanes::Output{f, nullptr, 1.0, lanes::Combine::store});
}

void LinearSubdivide(const double* v, double* f, int n, int D) {
    refine_point_values(v, n, D, lanes::Output{f, nullptr, 1.0, lanes::Combine::store});
}

}  // namespace pyramids
