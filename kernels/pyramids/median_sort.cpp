// Bottom-up three-way merge sort, one pass per level, for the block medians.
//
// Which of two equal values comes first is observable (0.0 and -0.0 compare equal, and a
// NaN compares false with everything), so every merge takes the same decisions as min3:
// the earlier run's head only when a later run's head is strictly greater.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "kernels/pyramids/average.h"
#include "kernels/pyramids/median.h"
#include "kernels/pyramids/median_sort.h"
#include "kernels/simd/vec.h"

namespace pyramids {

double min3(const double* A, const double* B, const double* C, int* ia, int* ib, int* ic, int m) {
    const bool a_live = *ia < m, b_live = *ib < m, c_live = *ic < m;
    if (!a_live && !b_live) return C[(*ic)++];
    // The candidate of A and B, as the run it comes from.
    const bool from_a = a_live && (!b_live || B[*ib] > A[*ia]);
    const double candidate = from_a ? A[*ia] : B[*ib];
    if (c_live && !(C[*ic] > candidate)) return C[(*ic)++];
    if (from_a) return A[(*ia)++];
    return B[(*ib)++];
}

namespace {

// Merges two sorted runs, the earlier first: its head is taken only when the later head is
// strictly greater.
inline void merge2(const double* X, int mx, const double* Y, int my, double* out) {
    int ix = 0, iy = 0;
    while (ix < mx && iy < my) {
        const double x = X[ix], y = Y[iy];
        const bool take_x = y > x;
        *out++ = take_x ? x : y;
        ix += take_x;
        iy += !take_x;
    }
    std::memcpy(out, X + ix, sizeof(double) * (mx - ix));
    out += mx - ix;
    std::memcpy(out, Y + iy, sizeof(double) * (my - iy));
}

// A three-way merge in progress. While all three runs are live every step compares the
// three heads and selects without branching on the data; once one run is exhausted the
// other two are merged pairwise in their original order, which is what min3 does with an
// exhausted run.
struct ThreeWayMerge {
    const double* A;
    const double* B;
    const double* C;
    int m;
    double* out;
    int ia = 0, ib = 0, ic = 0;

    // Steps that can run before any run can be exhausted.
    int safe_steps() const { return std::min(m - ia, std::min(m - ib, m - ic)); }

    void step() {
        const double a = A[ia], b = B[ib], c = C[ic];
        const bool a_first = b > a;
        const double candidate = a_first ? a : b;
        const bool candidate_first = c > candidate;
        *out++ = candidate_first ? candidate : c;
        ia += a_first & candidate_first;
        ib += !a_first & candidate_first;
        ic += !candidate_first;
    }

    void finish() {
        for (int k = safe_steps(); k > 0; k = safe_steps())
            for (int t = 0; t < k; ++t) step();
        if (ia == m)
            merge2(B + ib, m - ib, C + ic, m - ic, out);
        else if (ib == m)
            merge2(A + ia, m - ia, C + ic, m - ic, out);
        else
            merge2(A + ia, m - ia, B + ib, m - ib, out);
    }
};

ThreeWayMerge merge_of_group(const double* source, int m, double* target) {
    return ThreeWayMerge{source, source + m, source + 2 * m, m, target};
}

// Three neighbouring groups at once: each merge is one long chain of dependent steps, and
// three independent chains keep the processor busy.
void merge_three_groups(const double* source, double* target, int m) {
    const int group = 3 * m;
    ThreeWayMerge x = merge_of_group(source, m, target);
    ThreeWayMerge y = merge_of_group(source + group, m, target + group);
    ThreeWayMerge z = merge_of_group(source + 2 * group, m, target + 2 * group);
    for (int k = std::min(x.safe_steps(), std::min(y.safe_steps(), z.safe_steps())); k > 0;
         k = std::min(x.safe_steps(), std::min(y.safe_steps(), z.safe_steps())))
        for (int t = 0; t < k; ++t) {
            x.step();
            y.step();
            z.step();
        }
    x.finish();
    y.finish();
    z.finish();
}

}  // namespace

void merge3(const double* A, const double* B, const double* C, int m, double* out) {
    ThreeWayMerge{A, B, C, m, out}.finish();
}

void Merge3(const double* A, const double* B, const double* C, double* out, int offset, int m) {
    if (3 * m <= 0) return;
    merge3(A, B, C, m, out + offset);
}

namespace {

// ---- merge passes over vectors, one group per lane -------------------------------------------
//
// The lanes run the groups' merges side by side, each lane taking exactly min3's decisions
// for its own group, so a pass gives the bits of the scalar pass on every input (NaNs
// included). Comparison results feed ?: directly or stay in four-lane masks: see
// median_body in median_refine.cpp for why the AVX-512 path uses four lanes too.

template <int W>
using vec = simd::vec<W>;
template <int W>
using index = typename simd::Lanes<W>::index;

// Runs of one value: each triple a, b, c is merged as min3 merges it. The first step takes
// the smallest head (ties to the later run); the two runs left are merged in their order.
template <int W>
CASCADE_INLINE void merge_singles_body(const double* source, double* target, int n) {
    int base = 0;
    for (; base + 3 * W <= n; base += 3 * W) {
        vec<W> a, b, c;
        simd::deinterleave3<W>(simd::load<W>(source + base), simd::load<W>(source + base + W),
                               simd::load<W>(source + base + 2 * W), a, b, c);
        const vec<W> candidate = b > a ? a : b;
        const vec<W> first = c > candidate ? candidate : c;
        // The earlier and the later of the two runs left.
        const vec<W> x = c > candidate ? (b > a ? b : a) : a;
        const vec<W> y = c > candidate ? c : b;
        vec<W> p0, p1, p2;
        simd::interleave3<W>(first, y > x ? x : y, y > x ? y : x, p0, p1, p2);
        simd::store<W>(target + base, p0);
        simd::store<W>(target + base + W, p1);
        simd::store<W>(target + base + 2 * W, p2);
    }
    for (; base + 3 <= n; base += 3) merge3(source + base, source + base + 1, source + base + 2, 1, target + base);
}

// The heads and cursors of W groups' merges (groups of 3m values, the first at `first`).
template <int W>
struct LaneMerges {
    index<W> ia, ib, ic, base;
    vec<W> a, b, c;

    static CASCADE_INLINE vec<W> gather(const double* p, const index<W>& at) {
        vec<W> r;
        for (int l = 0; l < W; ++l) r[l] = p[at[l]];
        return r;
    }

    CASCADE_INLINE void start(const double* source, long first, long m) {
        for (int l = 0; l < W; ++l) base[l] = first + l * 3 * m;
        ia = ib = ic = index<W>{};
        a = gather(source, base);
        b = gather(source, base + m);
        c = gather(source, base + 2 * m);
    }

    // One min3 step in every lane; the head of an exhausted run is never compared with
    // effect, so its slot is refilled from inside the group.
    CASCADE_INLINE vec<W> step(const double* source, long m) {
        const index<W> mm = index<W>{} + m;
        const index<W> a_live = ia < mm, b_live = ib < mm, c_live = ic < mm;
        const index<W> from_a = a_live & (~b_live | (b > a));
        const vec<W> candidate = from_a ? a : b;
        const index<W> from_c = (~a_live & ~b_live) | (c_live & ~(c > candidate));
        const vec<W> out = from_c ? c : candidate;
        const index<W> take_a = ~from_c & from_a, take_b = ~from_c & ~from_a;
        ia -= take_a;
        ib -= take_b;
        ic -= from_c;
        index<W> at = take_a ? base + ia : (take_b ? base + mm + ib : base + 2 * mm + ic);
        const index<W> last = base + 3 * mm - 1;
        at = at > last ? last : at;
        const vec<W> v = gather(source, at);
        a = take_a ? v : a;
        b = take_b ? v : b;
        c = from_c ? v : c;
        return out;
    }
};

// W groups of 3m values from `first`, merged step by step; the outputs of W steps are
// turned from one-step-per-vector into one-group-per-vector before they are stored.
CASCADE_INLINE void transpose4(vec<4>& r0, vec<4>& r1, vec<4>& r2, vec<4>& r3) {
    const vec<4> t0 = CASCADE_SHUFFLE2(4, r0, r1, 0, 4, 2, 6), t1 = CASCADE_SHUFFLE2(4, r0, r1, 1, 5, 3, 7);
    const vec<4> t2 = CASCADE_SHUFFLE2(4, r2, r3, 0, 4, 2, 6), t3 = CASCADE_SHUFFLE2(4, r2, r3, 1, 5, 3, 7);
    r0 = CASCADE_SHUFFLE2(4, t0, t2, 0, 1, 4, 5);
    r1 = CASCADE_SHUFFLE2(4, t1, t3, 0, 1, 4, 5);
    r2 = CASCADE_SHUFFLE2(4, t0, t2, 2, 3, 6, 7);
    r3 = CASCADE_SHUFFLE2(4, t1, t3, 2, 3, 6, 7);
}

CASCADE_INLINE void merge_four_groups(const double* source, double* target, long first, long m) {
    LaneMerges<4> x, y;  // two independent sets of four groups keep the processor busy
    x.start(source, first, m);
    y.start(source, first + 12 * m, m);
    const long steps = 3 * m;
    long k = 0;
    for (; k + 4 <= steps; k += 4) {
        vec<4> r0 = x.step(source, m), r1 = x.step(source, m), r2 = x.step(source, m), r3 = x.step(source, m);
        vec<4> s0 = y.step(source, m), s1 = y.step(source, m), s2 = y.step(source, m), s3 = y.step(source, m);
        transpose4(r0, r1, r2, r3);
        transpose4(s0, s1, s2, s3);
        double* o = target + first + k;
        simd::store<4>(o, r0);
        simd::store<4>(o + steps, r1);
        simd::store<4>(o + 2 * steps, r2);
        simd::store<4>(o + 3 * steps, r3);
        o += 4 * steps;
        simd::store<4>(o, s0);
        simd::store<4>(o + steps, s1);
        simd::store<4>(o + 2 * steps, s2);
        simd::store<4>(o + 3 * steps, s3);
    }
    for (; k < steps; ++k) {
        const vec<4> r = x.step(source, m), s = y.step(source, m);
        for (int l = 0; l < 4; ++l) {
            target[first + l * steps + k] = r[l];
            target[first + (l + 4) * steps + k] = s[l];
        }
    }
}

void scalar_pass(const double* source, double* target, int n, int m) {
    const int group = 3 * m;
    int base = 0;
    for (; base + 3 * group <= n; base += 3 * group) merge_three_groups(source + base, target + base, m);
    for (; base + group <= n; base += group)
        merge3(source + base, source + base + m, source + base + 2 * m, m, target + base);
}

// The lanes pay off for short runs, where the scalar merges spend their time starting and
// finishing groups; from runs of 27 on, the scalar merge is as fast.
template <int W>
CASCADE_INLINE void merge_pass_body(const double* source, double* target, int n, int m) {
    if (m == 1) return merge_singles_body<(W > 4 ? 4 : W)>(source, target, n);
    if constexpr (W >= 4) {
        if (m <= 9) {
            const long batch = 8 * 3 * static_cast<long>(m);
            long base = 0;
            for (; base + batch <= n; base += batch) merge_four_groups(source, target, base, m);
            return scalar_pass(source + base, target + base, static_cast<int>(n - base), m);
        }
    }
    scalar_pass(source, target, n, m);
}

}  // namespace

CASCADE_DISPATCH(void, merge_pass, merge_pass_body, (const double* source, double* target, int n, int m),
                 (source, target, n, m))

// The groups are copied aside three at a time and merged back into place.
bool TriMergeSort(double* X, int j, int J) {
    if (j < 1) return true;  // no groups
    const int m = pow3(J - j);
    const int n = pow3(J);
    const int chunk = j >= 2 ? 9 * m : n;
    double* work = static_cast<double*>(std::malloc(sizeof(double) * static_cast<std::size_t>(chunk)));
    if (!work) return false;
    for (int base = 0; base < n; base += chunk) {
        std::memcpy(work, X + base, sizeof(double) * chunk);
        merge_pass(work, X + base, chunk, m);
    }
    std::free(work);
    return true;
}

}  // namespace pyramids
