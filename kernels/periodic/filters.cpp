/*
 * Provides the periodic filter entry points and the elementwise copies and sums. The filters go
 * straight through dispatch to the window bodies, with no overlap test. The copies and sums first
 * check how their arrays overlap: they use memmove or the vector kernel where that gives the
 * element loop's result, and run the plain loop otherwise.
 */
#include "kernels/periodic/filters.h"

#include <cstdint>
#include <cstring>

#include "kernels/periodic/windows.h"

namespace periodic {

namespace {

using windows::downhi_body;
using windows::downlo_body;
using windows::uphi_body;
using windows::uplo_body;

// Whether a forward pass over whole vectors reads every source element before the element
// loop would have overwritten it: dst does not start inside (src, src + n).
bool forward_safe(const double* src, const double* dst, int n) {
    const std::uintptr_t s = reinterpret_cast<std::uintptr_t>(src), d = reinterpret_cast<std::uintptr_t>(dst);
    // Equal pointers pass, since each element is read before it is overwritten. With n = 4, dst =
    // src + 1 fails and dst = src + 4 passes.
    return d <= s || d >= s + static_cast<std::uintptr_t>(n) * sizeof(double);
}

template <int W>
CASCADE_INLINE void add_body(const double* a, const double* b, int n, double* dst) {
    int i = 0;
    for (; i + W <= n; i += W) simd::store<W>(dst + i, simd::load<W>(a + i) + simd::load<W>(b + i));
    for (; i < n; ++i) dst[i] = a[i] + b[i];
}

}  // namespace

CASCADE_DISPATCH(void, downlo, downlo_body, (const double* x, int n, const double* h, int m, double* y),
                 (x, n, h, m, y))
CASCADE_DISPATCH(void, downhi, downhi_body, (const double* x, int n, const double* g, int m, double* y),
                 (x, n, g, m, y))
CASCADE_DISPATCH(void, uplo, uplo_body, (const double* c, int n, const double* h, int m, double* y),
                 (c, n, h, m, y))
CASCADE_DISPATCH(void, uphi, uphi_body, (const double* d, int n, const double* g, int m, double* y),
                 (d, n, g, m, y))

namespace {
CASCADE_DISPATCH(void, add_vectors, add_body, (const double* a, const double* b, int n, double* dst), (a, b, n, dst))
}  // namespace

void mirrorfilt(const double* h, double* g, int m) {
    for (int k = 0; k < m; ++k) g[k] = (k % 2 == 0) ? h[k] : -h[k];
}

void copydouble(const double* src, double* dst, int n) {
    if (n <= 0) return;
    if (forward_safe(src, dst, n)) {
        std::memmove(dst, src, static_cast<size_t>(n) * sizeof(double));
        return;
    }
    // Here dst starts inside the source, so later reads must see earlier writes: dst = src + 1
    // fills dst with src[0], where memmove would keep the old values.
    for (int i = 0; i < n; ++i) dst[i] = src[i];
}

void copydouble(const double* src, int offset, double* dst, int n) { copydouble(src + offset, dst, n); }

void adddouble(const double* a, const double* b, int n, double* dst) {
    if (n <= 0) return;
    // Both inputs must pass, as a vector store could overwrite unread elements of either.
    if (forward_safe(a, dst, n) && forward_safe(b, dst, n)) {
        add_vectors(a, b, n, dst);
        return;
    }
    for (int i = 0; i < n; ++i) dst[i] = a[i] + b[i];
}

void copyadd(const double* src, double* dst, int n) {
    if (n <= 0) return;
    // Only src needs the test: dst is read at each index before that index is stored.
    if (forward_safe(src, dst, n)) {
        add_vectors(dst, src, n, dst);
        return;
    }
    for (int i = 0; i < n; ++i) dst[i] += src[i];
}

}  // namespace periodic
