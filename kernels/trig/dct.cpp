#include "kernels/trig/dct.h"

#include <cmath>

#include "kernels/parallel/pool.h"
#include "kernels/trig/hartley.h"
#include "kernels/trig/kept_tables.h"
#include "kernels/trig/simd.h"

namespace trig {

namespace {

// Deliberately four units in the last place below the double nearest 1/sqrt(2), the same
// constant the Hartley engine uses. Stored results depend on it; keep it.
constexpr double kHalfRoot2 = 0.707106781186547;
// Deliberately about 1e-9 below pi (3.141592653589793): the rotation angles are built from
// it. Stored results depend on it; keep it.
constexpr double kHalfTurn = 3.141592652598793;

struct Rotations {
    const double* a;  // (cos phi_i - sin phi_i) C
    const double* b;  // (sin phi_i + cos phi_i) C
};

Rotations rotations_in(const double* q, long n) { return {q + n / 2, q + n}; }

void build_rotations(double* q, int n) {
    double* a = q + n / 2;
    double* b = q + n;
    const double delta = kHalfTurn / static_cast<double>(2LL * n);
    double phi = 0.0;  // accumulated, never i * delta
    for (long i = 0; i < n / 2; ++i) {
        const double c = std::cos(phi), s = std::sin(phi);
        a[i] = (c - s) * kHalfRoot2;
        b[i] = (s + c) * kHalfRoot2;
        phi += delta;
    }
}

// ---- the steps around the Hartley engine ------------------------------------------------
//
// The sine transforms are the cosine transforms wrapped in a sign change of the odd
// samples and a reversal. Negation is exact and a reversal only moves values, so both are
// folded into the reordering and rotation passes (Sine = true) instead of passes of their
// own. Every value is computed by the same operations either way.

using simd::vec;

// Position of value i in a reversed array of n, or i itself.
template <bool Reversed>
CASCADE_INLINE long at(long i, long n) {
    return Reversed ? n - 1 - i : i;
}

template <bool Negate, class T>
CASCADE_INLINE T sign(const T& v) {
    return Negate ? -v : v;
}

// y[i] = x[2i] and y[h + i] = x[n - 1 - 2i] (the odd samples negated for the sine
// transform): evens ascending into the first half, odds descending into the second.
template <bool Sine, int W>
CASCADE_INLINE void interleave_to_halves(const double* x, double* y, long n) {
    const long h = n / 2;
    if (n < 4 * W) {
        for (long i = 0; i < h; ++i) {
            y[i] = x[2 * i];
            y[h + i] = sign<Sine>(x[n - 1 - 2 * i]);
        }
        return;
    }
    for (long t = 0; 2 * W * t < n; ++t) {  // x[2Wt .. 2Wt + 2W-1]
        const vec<W> lo = simd::load<W>(x + 2 * W * t), hi = simd::load<W>(x + 2 * W * t + W);
        simd::store<W>(y + W * t, ::simd::even_lanes<W>(lo, hi));
        const vec<W> odd = sign<Sine>(::simd::odd_lanes<W>(lo, hi));
        simd::store<W>(y + n - W - W * t, simd::reversed<W>(odd));
    }
}

// The inverse reordering: x[2i] = y[i], x[n - 1 - 2i] = y[h + i] (negated for the sine).
template <bool Sine, int W>
CASCADE_INLINE void halves_to_interleave(const double* y, double* x, long n) {
    const long h = n / 2;
    if (n < 4 * W) {
        for (long i = 0; i < h; ++i) {
            x[2 * i] = y[i];
            x[n - 1 - 2 * i] = sign<Sine>(y[h + i]);
        }
        return;
    }
    for (long t = 0; 2 * W * t < n; ++t) {
        const vec<W> even = simd::load<W>(y + W * t);
        const vec<W> odd = sign<Sine>(simd::reversed<W>(simd::load<W>(y + n - W - W * t)));
        simd::store<W>(x + 2 * W * t, ::simd::interleave_low<W>(even, odd));
        simd::store<W>(x + 2 * W * t + W, ::simd::interleave_high<W>(even, odd));
    }
}

// The rotation of each pair (k, n - k), 0 < k < n/2, of `from` into `to`, reading `from`
// reversed (In) or writing `to` reversed (Out); the rotation is its own inverse. k = 0
// and k = n/2 are copied.
template <bool In, bool Out, int W>
CASCADE_INLINE void rotate_pairs(const double* from, double* to, long n, const Rotations& r) {
    const long h = n / 2;
    to[at<Out>(0, n)] = from[at<In>(0, n)];
    to[at<Out>(h, n)] = from[at<In>(h, n)];
    long k = 1;
    for (; k < h && (k < W || h < 2 * W); ++k) {
        const double lo = from[at<In>(k, n)], hi = from[at<In>(n - k, n)];
        to[at<Out>(k, n)] = r.a[k] * lo + r.b[k] * hi;
        to[at<Out>(n - k, n)] = r.b[k] * lo - r.a[k] * hi;
    }
    for (; k < h; k += W) {  // lanes k .. k+W-1, their partners n-k .. n-k-W+1
        const vec<W> lo = In ? simd::reversed<W>(simd::load<W>(from + n - W - k)) : simd::load<W>(from + k);
        const vec<W> hi = In ? simd::load<W>(from + k - 1) : simd::reversed<W>(simd::load<W>(from + n - k - (W - 1)));
        const vec<W> a = simd::load<W>(r.a + k), b = simd::load<W>(r.b + k);
        const vec<W> first = a * lo + b * hi, second = b * lo - a * hi;
        if (Out) {
            simd::store<W>(to + n - W - k, simd::reversed<W>(first));
            simd::store<W>(to + k - 1, second);
        } else {
            simd::store<W>(to + k, first);
            simd::store<W>(to + n - k - (W - 1), simd::reversed<W>(second));
        }
    }
}

// ---- parts of the passes, for several threads ---------------------------------------------
//
// From kThreadsFrom on, each pass is shared out over the pool in units of kUnit values; a unit
// computes its values by the operations of the whole pass above.
constexpr long kThreadsFrom = 1L << 16;
constexpr long kUnit = 4096;

// interleave_to_halves (To) or halves_to_interleave for the samples x[kUnit first ..
// kUnit last) (n >= 4W).
template <bool To, bool Sine, int W>
CASCADE_INLINE void reorder_part(const double* from, double* to, long n, long first, long last) {
    for (long t = first * kUnit / (2 * W); t < last * kUnit / (2 * W); ++t) {
        if (To) {
            const vec<W> lo = simd::load<W>(from + 2 * W * t), hi = simd::load<W>(from + 2 * W * t + W);
            simd::store<W>(to + W * t, ::simd::even_lanes<W>(lo, hi));
            const vec<W> odd = sign<Sine>(::simd::odd_lanes<W>(lo, hi));
            simd::store<W>(to + n - W - W * t, simd::reversed<W>(odd));
        } else {
            const vec<W> even = simd::load<W>(from + W * t);
            const vec<W> odd = sign<Sine>(simd::reversed<W>(simd::load<W>(from + n - W - W * t)));
            simd::store<W>(to + 2 * W * t, ::simd::interleave_low<W>(even, odd));
            simd::store<W>(to + 2 * W * t + W, ::simd::interleave_high<W>(even, odd));
        }
    }
}

// rotate_pairs for the pairs k in [kUnit first, kUnit last) (h >= 2W): the unit of k = 0 also
// copies k = 0 and k = n/2 and takes the pairs below W one by one.
template <bool In, bool Out, int W>
CASCADE_INLINE void rotate_part(const double* from, double* to, long n, const Rotations& r, long first,
                                long last) {
    const long h = n / 2;
    long k = first * kUnit;
    const long end = last * kUnit < h ? last * kUnit : h;
    if (k == 0) {
        to[at<Out>(0, n)] = from[at<In>(0, n)];
        to[at<Out>(h, n)] = from[at<In>(h, n)];
        for (k = 1; k < W; ++k) {
            const double lo = from[at<In>(k, n)], hi = from[at<In>(n - k, n)];
            to[at<Out>(k, n)] = r.a[k] * lo + r.b[k] * hi;
            to[at<Out>(n - k, n)] = r.b[k] * lo - r.a[k] * hi;
        }
    }
    for (; k < end; k += W) {
        const vec<W> lo = In ? simd::reversed<W>(simd::load<W>(from + n - W - k)) : simd::load<W>(from + k);
        const vec<W> hi = In ? simd::load<W>(from + k - 1) : simd::reversed<W>(simd::load<W>(from + n - k - (W - 1)));
        const vec<W> a = simd::load<W>(r.a + k), b = simd::load<W>(r.b + k);
        const vec<W> first_out = a * lo + b * hi, second = b * lo - a * hi;
        if (Out) {
            simd::store<W>(to + n - W - k, simd::reversed<W>(first_out));
            simd::store<W>(to + k - 1, second);
        } else {
            simd::store<W>(to + k, first_out);
            simd::store<W>(to + n - k - (W - 1), simd::reversed<W>(second));
        }
    }
}

// The passes by kind: 0 forward reordering, 1 inverse reordering, 2 rotation forward
// (reading in order), 3 rotation inverse; `sine` for the sine transforms.
template <int W>
CASCADE_INLINE void pass_part(int kind, bool sine, const double* from, double* to, long n, const double* q,
                              long first, long last) {
    const Rotations r = rotations_in(q, n);
    switch (kind * 2 + (sine ? 1 : 0)) {
        case 0: return reorder_part<true, false, W>(from, to, n, first, last);
        case 1: return reorder_part<true, true, W>(from, to, n, first, last);
        case 2: return reorder_part<false, false, W>(from, to, n, first, last);
        case 3: return reorder_part<false, true, W>(from, to, n, first, last);
        case 4: return rotate_part<false, false, W>(from, to, n, r, first, last);
        case 5: return rotate_part<false, true, W>(from, to, n, r, first, last);
        case 6: return rotate_part<false, false, W>(from, to, n, r, first, last);
        default: return rotate_part<true, false, W>(from, to, n, r, first, last);
    }
}

CASCADE_DISPATCH(void, pass_part_on_path, pass_part,
                 (int kind, bool sine, const double* from, double* to, long n, const double* q, long first,
                  long last),
                 (kind, sine, from, to, n, q, first, last))

void pass_shared(int kind, bool sine, const double* from, double* to, long n, const double* q) {
    const long values = kind < 2 ? n : n / 2;
    parallel::for_ranges((values + kUnit - 1) / kUnit, 1,
                         [&](long b, long e) { pass_part_on_path(kind, sine, from, to, n, q, b, e); });
}

// The transforms on several threads: the same passes, each shared out.
void forward_shared(bool sine, const double* in, double* out, double* y, int m, const double* q) {
    const long n = 1L << m;
    pass_shared(0, sine, in, y, n, q);
    hartley_with_tables(y, m, q, out);
    pass_shared(2, sine, y, out, n, q);
}

void inverse_shared(bool sine, const double* in, double* out, double* y, int m, const double* q) {
    const long n = 1L << m;
    pass_shared(3, sine, in, y, n, q);
    hartley_with_tables(y, m, q, out);
    pass_shared(1, sine, y, out, n, q);
}

bool shared(int m) { return (1L << m) >= kThreadsFrom && parallel::threads() > 1; }

// The transforms of `in` into `out` (which may be `in`) on a built table area q (n >= 2).
template <bool Sine, int W>
CASCADE_INLINE void forward(const double* in, double* out, double* y, int m, const double* q) {
    const long n = 1L << m;
    interleave_to_halves<Sine, W>(in, y, n);
    hartley_with_tables(y, m, q, out);  // in is read and out not yet written
    rotate_pairs<false, Sine, W>(y, out, n, rotations_in(q, n));
}

template <bool Sine, int W>
CASCADE_INLINE void inverse(const double* in, double* out, double* y, int m, const double* q) {
    const long n = 1L << m;
    rotate_pairs<Sine, false, W>(in, y, n, rotations_in(q, n));
    hartley_with_tables(y, m, q, out);  // in is read and out not yet written
    halves_to_interleave<Sine, W>(y, out, n);
}

template <int W>
CASCADE_INLINE void dct_body(const double* in, double* out, double* y, int m, const double* q) {
    forward<false, W>(in, out, y, m, q);
}
template <int W>
CASCADE_INLINE void dst_body(const double* in, double* out, double* y, int m, const double* q) {
    forward<true, W>(in, out, y, m, q);
}
template <int W>
CASCADE_INLINE void idct_body(const double* in, double* out, double* y, int m, const double* q) {
    inverse<false, W>(in, out, y, m, q);
}
template <int W>
CASCADE_INLINE void idst_body(const double* in, double* out, double* y, int m, const double* q) {
    inverse<true, W>(in, out, y, m, q);
}

#define TRIG_KERNEL(NAME, BODY)                                                                          \
    CASCADE_DISPATCH(void, NAME, BODY, (const double* in, double* out, double* y, int m, const double* q), \
                     (in, out, y, m, q))
TRIG_KERNEL(dct_one_thread, dct_body)
TRIG_KERNEL(dst_one_thread, dst_body)
TRIG_KERNEL(idct_one_thread, idct_body)
TRIG_KERNEL(idst_one_thread, idst_body)

void dct_on_path(const double* in, double* out, double* y, int m, const double* q) {
    if (shared(m)) return forward_shared(false, in, out, y, m, q);
    dct_one_thread(in, out, y, m, q);
}
void dst_on_path(const double* in, double* out, double* y, int m, const double* q) {
    if (shared(m)) return forward_shared(true, in, out, y, m, q);
    dst_one_thread(in, out, y, m, q);
}
void idct_on_path(const double* in, double* out, double* y, int m, const double* q) {
    if (shared(m)) return inverse_shared(false, in, out, y, m, q);
    idct_one_thread(in, out, y, m, q);
}
void idst_on_path(const double* in, double* out, double* y, int m, const double* q) {
    if (shared(m)) return inverse_shared(true, in, out, y, m, q);
    idst_one_thread(in, out, y, m, q);
}

// A caller's table area: the rotations unless its key says length n, the Hartley tables
// (n >= 8) likewise; then the transform on it.
void ensure_tables(double* q, int m) {
    const int n = 1 << m;
    if (!table_key_matches(q[0], n)) {
        build_rotations(q, n);
        if (n >= 8) build_hartley_tables(q, m);
    }
}

}  // namespace

DctTables build_dct_tables(int m, double* storage) {
    const long size = dct_table_size(m);
    for (long i = 0; i < size; ++i) storage[i] = 0.0;
    const int n = 1 << m;
    if (n >= 2) build_rotations(storage, n);
    if (n >= 8) build_hartley_tables(storage, m);
    return {m, storage};
}

void dct(double* x, double* y, int m, double* q) {
    if (m == 0) return;
    ensure_tables(q, m);
    dct_on_path(x, x, y, m, q);
}
void idct(double* x, double* y, int m, double* q) {
    if (m == 0) return;
    ensure_tables(q, m);
    idct_on_path(x, x, y, m, q);
}
void dst(double* x, double* y, int m, double* q) {
    if (m == 0) return;
    ensure_tables(q, m);
    dst_on_path(x, x, y, m, q);
}
void idst(double* x, double* y, int m, double* q) {
    if (m == 0) return;
    ensure_tables(q, m);
    idst_on_path(x, x, y, m, q);
}

void dct(double* x, double* y, int m, const DctTables& t) {
    if (m > 0) dct_on_path(x, x, y, m, t.area);
}
void dct(const double* in, double* out, double* y, int m, const DctTables& t) {
    if (m > 0) dct_on_path(in, out, y, m, t.area);
    else out[0] = in[0];
}
void idct(double* x, double* y, int m, const DctTables& t) {
    if (m > 0) idct_on_path(x, x, y, m, t.area);
}
void idct(const double* in, double* out, double* y, int m, const DctTables& t) {
    if (m > 0) idct_on_path(in, out, y, m, t.area);
    else out[0] = in[0];
}
void dst(double* x, double* y, int m, const DctTables& t) {
    if (m > 0) dst_on_path(x, x, y, m, t.area);
}
void dst(const double* in, double* out, double* y, int m, const DctTables& t) {
    if (m > 0) dst_on_path(in, out, y, m, t.area);
    else out[0] = in[0];
}
void idst(double* x, double* y, int m, const DctTables& t) {
    if (m > 0) idst_on_path(x, x, y, m, t.area);
}
void idst(const double* in, double* out, double* y, int m, const DctTables& t) {
    if (m > 0) idst_on_path(in, out, y, m, t.area);
    else out[0] = in[0];
}

}  // namespace trig
