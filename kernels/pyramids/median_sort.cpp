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

void merge_pass(const double* source, double* target, int n, int m) {
    const int group = 3 * m;
    int base = 0;
    for (; base + 3 * group <= n; base += 3 * group) merge_three_groups(source + base, target + base, m);
    for (; base + group <= n; base += group) merge3(source + base, source + base + m, source + base + 2 * m, m, target + base);
}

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
