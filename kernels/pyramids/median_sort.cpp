// Bottom-up three-way merge sort, one pass per level, for the block medians.
//
// Which of two equal values comes first is observable (0.0 and -0.0 compare equal, and a
// NaN compares false with everything), so every merge takes the same decisions as min3:
// the earlier run's head only when a later run's head is strictly greater.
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
inline double* merge2(const double* X, int mx, const double* Y, int my, double* out) {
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
    return out + (my - iy);
}

}  // namespace

// While all three runs are live every step compares the three heads; once one run is
// exhausted the other two are merged pairwise in their original order, which is what min3
// does with an exhausted run. The loop body selects without branching on the data.
void merge3(const double* A, const double* B, const double* C, int m, double* out) {
    int ia = 0, ib = 0, ic = 0;
    while (ia < m && ib < m && ic < m) {
        const double a = A[ia], b = B[ib], c = C[ic];
        const bool a_first = b > a;
        const double candidate = a_first ? a : b;
        const bool candidate_first = c > candidate;
        *out++ = candidate_first ? candidate : c;
        ia += a_first & candidate_first;
        ib += !a_first & candidate_first;
        ic += !candidate_first;
    }
    if (ia == m)
        merge2(B + ib, m - ib, C + ic, m - ic, out);
    else if (ib == m)
        merge2(A + ia, m - ia, C + ic, m - ic, out);
    else
        merge2(A + ia, m - ia, B + ib, m - ib, out);
}

void Merge3(const double* A, const double* B, const double* C, double* out, int offset, int m) {
    if (3 * m <= 0) return;
    merge3(A, B, C, m, out + offset);
}

void sort_triples(double* X, int n) {
    for (int base = 0; base + 2 < n; base += 3) {
        double sorted[3];
        merge3(X + base, X + base + 1, X + base + 2, 1, sorted);
        X[base] = sorted[0];
        X[base + 1] = sorted[1];
        X[base + 2] = sorted[2];
    }
}

void merge_pass(double* X, int n, int m, double* work) {
    if (m == 1) {
        sort_triples(X, n);
        return;
    }
    const int group = 3 * m;
    for (int base = 0; base + group <= n; base += group) {
        std::memcpy(work, X + base, sizeof(double) * group);
        merge3(work, work + m, work + 2 * m, m, X + base);
    }
}

bool TriMergeSort(double* X, int j, int J) {
    if (j < 1) return true;  // no groups
    const int m = pow3(J - j);
    const int n = 3 * m * pow3(j - 1);
    double* work = nullptr;
    if (m > 1) {
        work = static_cast<double*>(std::malloc(sizeof(double) * 3 * static_cast<std::size_t>(m)));
        if (!work) return false;
    }
    merge_pass(X, n, m, work);
    std::free(work);
    return true;
}

}  // namespace pyramids
