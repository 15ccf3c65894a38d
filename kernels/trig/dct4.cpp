#include "kernels/trig/dct4.h"

#include <cmath>

#include "kernels/parallel/pool.h"
#include "kernels/trig/kept_tables.h"
#include "kernels/trig/simd.h"

namespace trig {

namespace {

// Deliberately not the double nearest 2*pi (that is 6.283185307179586): four units in the
// last place above it. Stored results depend on these exact twiddles; do not "fix" it.
constexpr double kFourierTurn = 6.28318530717959;
// The double nearest pi, used by the real-input unpacking.
constexpr double kRealftPi = 3.141592653589793;

// Complex values v and u swap places: doubles 2v, 2v+1 with 2u, 2u+1.
inline void swap_complex(double* a, unsigned v, unsigned u) {
    const double re = a[2 * v], im = a[2 * v + 1];
    a[2 * v] = a[2 * u];
    a[2 * v + 1] = a[2 * u + 1];
    a[2 * u] = re;
    a[2 * u + 1] = im;
}

// Bit-reversal reordering by the counter walk: j follows i through the reversed order.
void bit_reverse_complex(double* a, unsigned nn) {
    unsigned j = 0;  // complex index of the partner of i
    for (unsigned i = 0; i < nn; ++i) {
        if (j > i) swap_complex(a, j, i);
        unsigned b = nn / 2;
        while (b >= 1 && j >= b) {
            j -= b;
            b /= 2;
        }
        j += b;
    }
}

// w <- w + w * (wpr + i wpi), as the two-term recurrence writes it.
inline void advance_twiddle(double& wr, double& wi, double wpr, double wpi) {
    const double old = wr;
    wr = (wr * wpr - wi * wpi) + wr;
    wi = (wi * wpr + old * wpi) + wi;
}

}  // namespace

void four1(double* a, unsigned nn, int isign) {
    bit_reverse_complex(a, nn);
    if (nn <= 1) return;
    // Spans counted in doubles, as the passes address them: a pass combines values mmax
    // doubles apart, in groups of istep doubles.
    const unsigned total = 2 * nn;
    for (unsigned mmax = 2; total > mmax; mmax *= 2) {
        const unsigned istep = 2 * mmax;
        // For mmax = 2 this is exactly 3.141592653589795 (times isign).
        const double theta = (kFourierTurn / static_cast<double>(mmax)) * isign;
        const double t = std::sin(0.5 * theta);
        const double wpr = -2.0 * t * t;
        const double wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (unsigned m = 0; m < mmax; m += 2) {
            for (unsigned i = m; i < total; i += istep) {
                const unsigned j = i + mmax;
                const double tempr = wr * a[j] - wi * a[j + 1];
                const double tempi = wr * a[j + 1] + wi * a[j];
                a[j] = a[i] - tempr;
                a[j + 1] = a[i + 1] - tempi;
                a[i] = a[i] + tempr;
                a[i + 1] = a[i + 1] + tempi;
            }
            advance_twiddle(wr, wi, wpr, wpi);
        }
    }
}

void realft(double* a, unsigned n, int /*isign*/) {
    const double theta = kRealftPi / static_cast<double>(n / 2);
    const double c1 = 0.5, c2 = -0.5;
    four1(a, n / 2, +1);
    if (n / 4 > 1) {
        const double t = std::sin(0.5 * theta);
        const double wpr = -2.0 * t * t;
        const double wpi = std::sin(theta);
        double wr = 1.0 + wpr;
        double wi = wpi;
        // Bin k = i - 1 and its mirror n/2 - k, for k = 1 .. n/4 - 1.
        for (unsigned i = 2; i <= n / 4; ++i) {
            const unsigned i1 = 2 * i - 2, i2 = i1 + 1;  // 0-based: Re, Im of bin k
            const unsigned i3 = n + 2 - 2 * i, i4 = i3 + 1;  // Re, Im of bin n/2 - k
            const double h1r = c1 * (a[i1] + a[i3]);
            const double h1i = c1 * (a[i2] - a[i4]);
            const double h2r = -c2 * (a[i2] + a[i4]);
            const double h2i = c2 * (a[i1] - a[i3]);
            a[i1] = (wr * h2r + h1r) - wi * h2i;
            a[i2] = (wr * h2i + h1i) + wi * h2r;
            a[i3] = (h1r - wr * h2r) + wi * h2i;
            a[i4] = (wr * h2i - h1i) + wi * h2r;
            advance_twiddle(wr, wi, wpr, wpi);
        }
    }
    const double h = a[0];
    a[0] = h + a[1];
    a[1] = h - a[1];
}

// The DCT-IV needs far less than the full 8n-point real FFT it is defined through. With
// the signal at the odd positions of 8n zeros, the complex FFT of 4n values sees i*x[v]
// for v < n and zeros above, and the unpacking reads only the real parts of the odd
// bins. So:
//  - after the bit reversal every size-4 sub-transform holds one value and three zeros;
//    its first two passes are written out below, down to the sign of every zero;
//  - an odd bin of a sub-transform needs only odd bins of the two halves it is built
//    from, so every later pass keeps just the odd bins (half the butterflies), stored
//    compactly: bin 2c+1 of sub-transform g of size 2L at position g*L + c, in groups of
//    eight positions, their eight real parts then their eight imaginary parts;
//  - the unpacking runs only for the bins the result reads.
// Every value kept is computed by the same operations, in the same order, as in four1
// and realft, so the result has the same bits, signs of zero included.
//
// The order of work, for n >= 16, with P = min(16384, n/8) (at least 8) and R = 2n/P:
//  0. the signal in bit-reversed order into the last quarter of the work area;
//  1. blocks of P compact bins, one after the other while each is in the cache: the
//     first passes (up to sub-transforms of 2P values) on each;
//  2. the rest (passes H = 2P .. 2n, then the unpacking) on columns: the positions with the
//     same remainder mod P are closed under those passes, so up to 128 remainders at a
//     time are taken through all of them (R rows), and the unpacking, which pairs position
//     k with 2n - 1 - k, runs on each column and its mirror column together. The last
//     pass and the unpacking continue their recurrences from the states kept every eight
//     twiddles, many segments side by side in the vector lanes.
// Lengths below 16 run the full real FFT on the stack.
namespace {

// The two-term twiddle recurrence of four1 and realft.
struct Recurrence {
    double wr, wi, wpr, wpi;
    CASCADE_INLINE void advance() {
        const double old = wr;
        wr = (wr * wpr - wi * wpi) + wr;
        wi = (wi * wpr + old * wpi) + wi;
    }
};

// four1's recurrence for the pass that builds sub-transforms of 2H values (mmax = 2H).
Recurrence pass_recurrence(long H) {
    const double theta = kFourierTurn / static_cast<double>(2 * H);
    const double t = std::sin(0.5 * theta);
    return {1.0, 0.0, -2.0 * t * t, std::sin(theta)};
}

// realft's recurrence for a real transform of 8n values, at its first step i = 2.
Recurrence unpack_recurrence(long n) {
    const double theta = kRealftPi / static_cast<double>(4 * n);
    const double t = std::sin(0.5 * theta);
    const double wpr = -2.0 * t * t;
    return {1.0 + wpr, std::sin(theta), wpr, std::sin(theta)};
}

constexpr int kFastFrom = 16;   // shorter lengths take the full real FFT
constexpr long kBlock = 16384;  // compact bins of a block of step 1 (256 KiB)
constexpr long kColumn = 128;   // remainders of a column of step 2 (2 KiB of every row)
constexpr long kSegment = 8;    // twiddles between two kept recurrence states

// The defining steps on the stack, for n < 16.
void short_transform(const double* x, double* y, int n) {
    double w[8 * kFastFrom];
    for (int i = 0; i < 8 * n; ++i) w[i] = 0.0;
    for (int j = 0; j < n; ++j) w[2 * j + 1] = x[j];
    realft(w, 8 * static_cast<unsigned>(n), 1);
    const double s = std::sqrt(2.0 / n);
    for (int k = 0; k < n; ++k) y[k] = s * w[4 * k + 2];
}

}  // namespace

long dct4_table_size(int n) { return n >= kFastFrom ? 2L * n - 4 + n / 2 : 0; }

Dct4Tables build_dct4_tables(int n, double* storage) {
    Dct4Tables t;
    t.n = n;
    if (n < kFastFrom) return t;
    double* passes = storage;
    double* last = passes + 2L * n - 4;
    double* unpack = last + n / 4;
    const long segments = n / kSegment;
    // Three chains side by side: the last pass's and the unpacking's, whose states are kept
    // every eighth twiddle, and the passes' one after another, whose odd steps are kept.
    Recurrence a = pass_recurrence(2L * n), b = unpack_recurrence(n), c = pass_recurrence(4);
    long H = 4, steps_of_c = 0;
    for (long step = 0; step < 2L * n; ++step) {
        if (step % (2 * kSegment) == 0) {
            const long s = step / (2 * kSegment);
            last[s] = a.wr;
            last[segments + s] = a.wi;
            unpack[s] = b.wr;
            unpack[segments + s] = b.wi;
        }
        a.advance();
        b.advance();
        if (H <= n) {
            c.advance();
            ++steps_of_c;
            if (steps_of_c % 2 == 1) {
                double* wr = passes + (H - 4);
                wr[steps_of_c / 2] = c.wr;
                wr[H / 2 + steps_of_c / 2] = c.wi;
            }
            if (steps_of_c == H) {
                H *= 2;
                steps_of_c = 0;
                c = pass_recurrence(H);
            }
        }
    }
    t.passes = passes;
    t.last = last;
    t.unpack = unpack;
    t.last_step[0] = a.wpr;
    t.last_step[1] = a.wpi;
    t.unpack_step[0] = b.wpr;
    t.unpack_step[1] = b.wpi;
    return t;
}

namespace {

using simd::vec;

// Eight compact bins: their real parts, then their imaginary parts, W lanes a vector.
template <int W>
struct Group {
    static constexpr int kVectors = 8 / W;
    vec<W> re[kVectors], im[kVectors];
};

template <int W>
CASCADE_INLINE Group<W> load_group(const double* p) {
    Group<W> g;
    #pragma GCC unroll 16
    for (int v = 0; v < Group<W>::kVectors; ++v) {
        g.re[v] = simd::load<W>(p + W * v);
        g.im[v] = simd::load<W>(p + 8 + W * v);
    }
    return g;
}

template <int W>
CASCADE_INLINE void store_group(double* p, const Group<W>& g) {
    #pragma GCC unroll 16
    for (int v = 0; v < Group<W>::kVectors; ++v) {
        simd::store<W>(p + W * v, g.re[v]);
        simd::store<W>(p + 8 + W * v, g.im[v]);
    }
}

// Twiddles c .. c+7 of a table (real parts at wr, imaginary parts at wi).
template <int W>
CASCADE_INLINE Group<W> load_twiddles(const double* wr, const double* wi) {
    Group<W> g;
    #pragma GCC unroll 16
    for (int v = 0; v < Group<W>::kVectors; ++v) {
        g.re[v] = simd::load<W>(wr + W * v);
        g.im[v] = simd::load<W>(wi + W * v);
    }
    return g;
}

// Lanes in the opposite order.
template <int W>
CASCADE_INLINE Group<W> reversed(const Group<W>& g) {
    Group<W> r;
    constexpr int V = Group<W>::kVectors;
    for (int v = 0; v < V; ++v) {
        r.re[v] = simd::reversed<W>(g.re[V - 1 - v]);
        r.im[v] = simd::reversed<W>(g.im[V - 1 - v]);
    }
    return r;
}

// Butterflies of four1 on eight bins at once: (E, O) <- (E + wO, E - wO) with
// wO = (wr O.re - wi O.im, wr O.im + wi O.re).
template <int W>
CASCADE_INLINE void butterfly(Group<W>& e, Group<W>& o, const Group<W>& w) {
    #pragma GCC unroll 16
    for (int v = 0; v < Group<W>::kVectors; ++v) {
        const vec<W> tempr = w.re[v] * o.re[v] - w.im[v] * o.im[v];
        const vec<W> tempi = w.re[v] * o.im[v] + w.im[v] * o.re[v];
        o.re[v] = e.re[v] - tempr;
        o.im[v] = e.im[v] - tempi;
        e.re[v] = e.re[v] + tempr;
        e.im[v] = e.im[v] + tempi;
    }
}

// Where the groups and the twiddles are.
struct Layout {
    double* bins;  // 4n doubles; group of compact position k (a multiple of 8) at bins + 2k
    const double* passes;
    long n;

    double* group(long k) const { return bins + 2 * k; }
    // Twiddles c .. c+7 of pass H.
    template <int W>
    CASCADE_INLINE Group<W> twiddles(long H, long c) const {
        const double* wr = passes + (H - 4);
        return load_twiddles<W>(wr + c, wr + H / 2 + c);
    }
};

// ---- step 1: blocks ------------------------------------------------------------------

// Bins 1 and 3 of the size-4 sub-transform that holds X: X comes out of the first pass as
// X - 0 and of the second as (X - 0) + 0 and (X - 0) - 0; the real parts are +0.
template <class T>
CASCADE_INLINE T bin1(const T& X) {
    return (X - 0.0) + 0.0;
}
template <class T>
CASCADE_INLINE T bin3(const T& X) {
    return (X - 0.0) - 0.0;
}

// The passes H = 4 and H = 8 for W groups g .. g+W-1, whose size-4 sub-transforms hold
// xr[4g .. 4g + 4W): group g holds sub-transforms of 16 values built from xr[4g .. 4g+3].
template <int W>
CASCADE_INLINE void first_two_passes(const double* xr, double* group, const Layout& at) {
    // X[i], lane l: xr[4 (g + l) + i].
    const vec<W> A = simd::load<W>(xr), B = simd::load<W>(xr + W), C = simd::load<W>(xr + 2 * W),
                 D = simd::load<W>(xr + 3 * W);
    const vec<W> eab = ::simd::even_lanes<W>(A, B), oab = ::simd::odd_lanes<W>(A, B);
    const vec<W> ecd = ::simd::even_lanes<W>(C, D), ocd = ::simd::odd_lanes<W>(C, D);
    const vec<W> X[4] = {::simd::even_lanes<W>(eab, ecd), ::simd::even_lanes<W>(oab, ocd),
                         ::simd::odd_lanes<W>(eab, ecd), ::simd::odd_lanes<W>(oab, ocd)};
    const double* t4 = at.passes;      // H = 4: two twiddles
    const double* t8 = at.passes + 4;  // H = 8: four twiddles
    const vec<W> zero = simd::splat<W>(0.0);
    // Position p of the group, lanes across groups: after pass 4, sub-transform p / 4 of 8
    // values (from X[2 (p/4)] and X[2 (p/4) + 1]), its odd bin 2 (p % 4) + 1.
    vec<W> re[8], im[8];
    #pragma GCC unroll 16
    for (int u = 0; u < 2; ++u) {
        const vec<W>& E = X[2 * u];
        const vec<W>& O = X[2 * u + 1];
        #pragma GCC unroll 16
        for (int c = 0; c < 2; ++c) {
            const vec<W> eim = c == 0 ? bin1(E) : bin3(E);
            const vec<W> oim = c == 0 ? bin1(O) : bin3(O);
            const vec<W> wr = simd::splat<W>(t4[c]), wi = simd::splat<W>(t4[2 + c]);
            const vec<W> tempr = wr * zero - wi * oim;
            const vec<W> tempi = wr * oim + wi * zero;
            re[4 * u + c] = zero + tempr;
            im[4 * u + c] = eim + tempi;
            re[4 * u + c + 2] = zero - tempr;
            im[4 * u + c + 2] = eim - tempi;
        }
    }
    #pragma GCC unroll 16
    for (int c = 0; c < 4; ++c) {
        const vec<W> wr = simd::splat<W>(t8[c]), wi = simd::splat<W>(t8[4 + c]);
        const vec<W> ore = re[c + 4], oim = im[c + 4];
        const vec<W> tempr = wr * ore - wi * oim;
        const vec<W> tempi = wr * oim + wi * ore;
        re[c + 4] = re[c] - tempr;
        im[c + 4] = im[c] - tempi;
        re[c] = re[c] + tempr;
        im[c] = im[c] + tempi;
    }
    // To the group layout: W positions of W groups at a time.
    #pragma GCC unroll 16
    for (int p = 0; p < 8; p += W) {
        vec<W> r[W], i[W];
        simd::transpose<W>(re + p, r);
        simd::transpose<W>(im + p, i);
        #pragma GCC unroll 16
        for (int l = 0; l < W; ++l) {
            simd::store<W>(group + 16 * l + p, r[l]);
            simd::store<W>(group + 16 * l + 8 + p, i[l]);
        }
    }
}

// The pass H (H >= 16) on the compact positions [first, first + count), count a multiple
// of 2H: in each group of H positions the lower half meets the upper half.
template <int W>
CASCADE_INLINE void pass_on_range(const Layout& at, long first, long count, long H) {
    for (long g = first; g < first + count; g += H) {
        for (long c = 0; c < H / 2; c += 8) {
            Group<W> e = load_group<W>(at.group(g + c)), o = load_group<W>(at.group(g + c + H / 2));
            butterfly(e, o, at.twiddles<W>(H, c));
            store_group<W>(at.group(g + c), e);
            store_group<W>(at.group(g + c + H / 2), o);
        }
    }
}

// Passes H and 2H on the four groups at g + c, g + c + H/2, g + c + H and g + c + 3H/2.
template <int W>
CASCADE_INLINE void pass_pair_group(const Layout& at, long g, long c, long H) {
    const long p0 = g + c, p1 = p0 + H / 2, p2 = p0 + H, p3 = p0 + 3 * H / 2;
    Group<W> a = load_group<W>(at.group(p0)), b = load_group<W>(at.group(p1));
    Group<W> d = load_group<W>(at.group(p2)), e = load_group<W>(at.group(p3));
    const Group<W> w1 = at.twiddles<W>(H, c);
    butterfly(a, b, w1);
    butterfly(d, e, w1);
    butterfly(a, d, at.twiddles<W>(2 * H, c));
    butterfly(b, e, at.twiddles<W>(2 * H, c + H / 2));
    store_group<W>(at.group(p0), a);
    store_group<W>(at.group(p1), b);
    store_group<W>(at.group(p2), d);
    store_group<W>(at.group(p3), e);
}

// Passes H and 2H together: positions c, c + H/2, c + H, c + 3H/2 are closed under both.
template <int W>
CASCADE_INLINE void pass_pair_on_range(const Layout& at, long first, long count, long H) {
    for (long g = first; g < first + count; g += 2 * H) {
        for (long c = 0; c < H / 2; c += 8) {
            pass_pair_group<W>(at, g, c, H);
        }
    }
}

// The first two passes on `count` groups from group g on, W at a time while W remain.
template <int W>
CASCADE_INLINE void first_two_passes_on(const double* xr, const Layout& at, long g, long count) {
    long done = 0;
    for (; done + W <= count; done += W) first_two_passes<W>(xr + 4 * (g + done), at.group(8 * (g + done)), at);
    if constexpr (W > 2) {
        if (done < count) first_two_passes_on<W / 2>(xr, at, g + done, count - done);
    }
}

// Step 1 on every block: passes 4 .. P. (Blocks of fewer than W groups, short lengths
// only, take their first two passes all at once beforehand.)
template <int W>
CASCADE_INLINE void blocks(const Layout& at, const double* xr, long P) {
    const long n = at.n;
    const bool whole_first = P / 8 < W;
    if (whole_first) first_two_passes_on<W>(xr, at, 0, n / 4);
    for (long first = 0; first < 2 * n; first += P) {
        // P compact positions are P/8 groups, from xr[first/2 .. first/2 + P/2).
        if (!whole_first) first_two_passes_on<W>(xr, at, first / 8, P / 8);
        long H = 16;
        for (; 2 * H <= P; H *= 4) pass_pair_on_range<W>(at, first, P, H);
        if (H <= P) pass_on_range<W>(at, first, P, H);
    }
}

// The same for the blocks [b0, b1) only (P / 8 >= W): blocks are independent.
template <int W>
CASCADE_INLINE void some_blocks(const Layout& at, const double* xr, long P, long b0, long b1) {
    for (long first = b0 * P; first < b1 * P; first += P) {
        first_two_passes_on<W>(xr, at, first / 8, P / 8);
        long H = 16;
        for (; 2 * H <= P; H *= 4) pass_pair_on_range<W>(at, first, P, H);
        if (H <= P) pass_on_range<W>(at, first, P, H);
    }
}

// ---- step 2: columns ------------------------------------------------------------------

// The eight twiddles of V*W segments of a kept recurrence, lanes across segments, V chains
// side by side: from the state kept before twiddle 8s, the twiddle of step 2i + Odd relative
// to it, i < 8 (the last pass uses the odd steps, the unpacking the even ones).
template <int W, int Odd, int V>
CASCADE_INLINE void continue_recurrences(const double* kept, long segments, const double* step, const long* s,
                                         Group<W>* out) {
    vec<W> wr[V], wi[V];
    #pragma GCC unroll 16
    for (int u = 0; u < V; ++u) {
        wr[u] = simd::gather<W>(kept, s + W * u);
        wi[u] = simd::gather<W>(kept + segments, s + W * u);
    }
    const double wpr = step[0], wpi = step[1];
    vec<W> tr[V][8], ti[V][8];
    const auto advance = [&] {
        #pragma GCC unroll 16
        for (int u = 0; u < V; ++u) {
            const vec<W> old = wr[u];
            wr[u] = (wr[u] * wpr - wi[u] * wpi) + wr[u];
            wi[u] = (wi[u] * wpr + old * wpi) + wi[u];
        }
    };
    #pragma GCC unroll 16
    for (int i = 0; i < 8; ++i) {
        if (Odd) advance();
        #pragma GCC unroll 16
        for (int u = 0; u < V; ++u) {
            tr[u][i] = wr[u];
            ti[u][i] = wi[u];
        }
        if (i < 7) {
            advance();
            if (!Odd) advance();
        }
    }
    #pragma GCC unroll 16
    for (int u = 0; u < V; ++u) {
        #pragma GCC unroll 16
        for (int p = 0; p < 8; p += W) {
            vec<W> r[W], im[W];
            simd::transpose<W>(tr[u] + p, r);
            simd::transpose<W>(ti[u] + p, im);
            #pragma GCC unroll 16
            for (int l = 0; l < W; ++l) {
                out[W * u + l].re[p / W] = r[l];
                out[W * u + l].im[p / W] = im[l];
            }
        }
    }
}

// Twiddles for `count` segments (any count): 4W at a time while that many remain, then W
// at a time, the last lanes repeating.
template <int W, int Odd>
CASCADE_INLINE void twiddles_of_segments(const double* kept, long segments, const double* step, const long* s,
                                         int count, Group<W>* out) {
    int first = 0;
    for (; first + 4 * W <= count; first += 4 * W)
        continue_recurrences<W, Odd, 4>(kept, segments, step, s + first, out + first);
    for (; first < count; first += W) {
        long lanes[W];
        for (int l = 0; l < W; ++l) lanes[l] = s[first + l < count ? first + l : count - 1];
        Group<W> got[W];
        continue_recurrences<W, Odd, 1>(kept, segments, step, lanes, got);
        for (int l = 0; l < W && first + l < count; ++l) out[first + l] = got[l];
    }
}

// The unpacking of realft for eight results: lo the bins k .. k+7, hi their mirrors.
template <int W>
CASCADE_INLINE void unpack_group(const Group<W>& lo, const Group<W>& hi, const Group<W>& w, double scale,
                                 double* y) {
    const double c1 = 0.5, c2 = -0.5;
    #pragma GCC unroll 16
    for (int v = 0; v < Group<W>::kVectors; ++v) {
        const vec<W> h1r = c1 * (lo.re[v] + hi.re[v]);
        const vec<W> h2r = -c2 * (lo.im[v] + hi.im[v]);
        const vec<W> h2i = c2 * (lo.re[v] - hi.re[v]);
        simd::store<W>(y + W * v, scale * ((w.re[v] * h2r + h1r) - w.im[v] * h2i));
    }
}

// At most this many segments of twiddles in a batch of the last pass: a row and its mirror
// in both columns.
constexpr int kBatchSegments = 4 * kColumn / 8;

// Step 2, passes H = 2P .. n, two at a time, on the column of `width` remainders from r
// on (a multiple of 8).
template <int W>
CASCADE_INLINE void column_passes(const Layout& at, long P, long r, long width) {
    const long n = at.n;
    long H = 2 * P;
    for (; 2 * H <= n; H *= 4) {
        for (long g = 0; g < 2 * n; g += 2 * H) {
            for (long row = r; row < H / 2; row += P) {
                for (long c = row; c < row + width; c += 8) {
                    pass_pair_group<W>(at, g, c, H);
                }
            }
        }
    }
    if (H <= n) {
        for (long g = 0; g < 2 * n; g += H) {
            for (long row = r; row < H / 2; row += P) {
                for (long c = row; c < row + width; c += 8) {
                    Group<W> e = load_group<W>(at.group(g + c)), o = load_group<W>(at.group(g + c + H / 2));
                    butterfly(e, o, at.twiddles<W>(H, c));
                    store_group<W>(at.group(g + c), e);
                    store_group<W>(at.group(g + c + H / 2), o);
                }
            }
        }
    }
}

// Step 2, the last pass (position c with c + n, twiddle c, c < n) and the unpacking (result
// k from positions k and 2n-1-k, twiddle k) on the column of `width` remainders from r0 on
// and its mirror, the remainders P - width - r0 .. P - 1 - r0 (the same column when width
// = P), in batches of rows j and their mirrors R/2 - 1 - j: the unpacking of row j reads
// the last pass's output at row R - 1 - j.
template <int W>
CASCADE_INLINE void column_pair_finish(const Layout& at, const Dct4Tables& t, long P, long r0, long width,
                                       double scale, double* y) {
    const long n = at.n, R = 2 * n / P;
    const long r1 = P - width - r0;
    const int chunks = r1 == r0 ? 1 : 2;
    const long columns[2] = {r0, r1};
    const long half = R / 2;
    const long segments = n / kSegment;
    const long quarter = half > 1 ? half / 2 : 1;
    const long groups_per_row = chunks * width / 8;
    long batch = kBatchSegments / (2 * groups_per_row);
    if (batch < 1) batch = 1;
    for (long j0 = 0; j0 < quarter; j0 += batch) {
        long s[kBatchSegments];
        int segs = 0;
        for (long j = j0; j < j0 + batch && j < quarter; ++j) {
            const long rows[2] = {j, half - 1 - j};
            const int count = rows[1] == j ? 1 : 2;
            for (int q = 0; q < count; ++q)
                for (int ci = 0; ci < chunks; ++ci)
                    for (long c = 0; c < width; c += 8) s[segs++] = (rows[q] * P + columns[ci] + c) / kSegment;
        }
        Group<W> last_w[kBatchSegments], unpack_w[kBatchSegments];
        twiddles_of_segments<W, 1>(t.last, segments, t.last_step, s, segs, last_w);
        twiddles_of_segments<W, 0>(t.unpack, segments, t.unpack_step, s, segs, unpack_w);
        for (int q = 0; q < segs; ++q) {
            const long c = s[q] * kSegment;
            Group<W> e = load_group<W>(at.group(c)), o = load_group<W>(at.group(c + n));
            butterfly(e, o, last_w[q]);
            store_group<W>(at.group(c), e);
            store_group<W>(at.group(c + n), o);
        }
        for (int q = 0; q < segs; ++q) {
            const long k = s[q] * kSegment;
            const Group<W> lo = load_group<W>(at.group(k));
            const Group<W> hi = reversed(load_group<W>(at.group(2 * n - 8 - k)));
            unpack_group<W>(lo, hi, unpack_w[q], scale, y + k);
        }
    }
}

TRIG_PHASE(reverse_phase, simd::bit_reversed, (const double* x, double* xr, long n, int m), (x, xr, n, m))
TRIG_PHASE(blocks_phase, blocks, (const Layout& at, const double* xr, long P), (at, xr, P))
TRIG_PHASE(column_passes_phase, column_passes, (const Layout& at, long P, long r, long width), (at, P, r, width))
TRIG_PHASE(column_finish_phase, column_pair_finish,
           (const Layout& at, const Dct4Tables& t, long P, long r0, long width, double scale, double* y),
           (at, t, P, r0, width, scale, y))

template <int W>
CASCADE_INLINE void transform(const double* x, double* y, double* w, int n, const Dct4Tables& t) {
    int m = 0;
    while ((1L << m) < n) ++m;
    const long P = n / 8 < 8 ? 8 : n / 8 < kBlock ? n / 8 : kBlock;
    const Layout at{w, t.passes, n};
    double* xr = w + 3L * n;
    simd::on_path<W>(reverse_phase_sse2, reverse_phase_avx2, reverse_phase_avx512, x, xr, static_cast<long>(n), m);
    simd::on_path<W>(blocks_phase_sse2, blocks_phase_avx2, blocks_phase_avx512, at, xr, P);
    const double scale = std::sqrt(2.0 / static_cast<double>(n));
    const long width = P >= 2 * kColumn ? kColumn : P >= 16 ? P / 2 : P;
    for (long r0 = 0; r0 <= P - width - r0; r0 += width) {
        const long r1 = P - width - r0;
        simd::on_path<W>(column_passes_phase_sse2, column_passes_phase_avx2, column_passes_phase_avx512, at, P, r0,
                         width);
        if (r1 != r0)
            simd::on_path<W>(column_passes_phase_sse2, column_passes_phase_avx2, column_passes_phase_avx512, at, P,
                             r1, width);
        simd::on_path<W>(column_finish_phase_sse2, column_finish_phase_avx2, column_finish_phase_avx512, at, t, P, r0,
                         width, scale, y);
    }
}

CASCADE_DISPATCH(void, transform_on_path, transform,
                 (const double* x, double* y, double* w, int n, const Dct4Tables& t), (x, y, w, n, t))

// ---- on several threads -----------------------------------------------------------------
//
// From kThreadsFrom on, the steps above run one after the other, each shared out over the
// pool: the bit reversal in tiles, step 1 in blocks, step 2 in column pairs (a column and its
// mirror are closed under the passes and the unpacking). Every value is computed by the
// operations of the one-thread order.
constexpr int kThreadsFrom = kDct4ThreadsFrom;

struct Shared {
    const double* x;
    double* y;
    double* xr;
    Layout at;
    const Dct4Tables* t;
    long P;
    long width;
    double scale;
};

template <int W>
CASCADE_INLINE void reverse_units(const Shared& s, long first, long last) {
    simd::bit_reversed_units<W>(s.x, s.xr, s.at.n, first, last);
}

template <int W>
CASCADE_INLINE void block_units(const Shared& s, long first, long last) {
    some_blocks<W>(s.at, s.xr, s.P, first, last);
}

template <int W>
CASCADE_INLINE void column_units(const Shared& s, long first, long last) {
    for (long u = first; u < last; ++u) {
        const long r0 = u * s.width, r1 = s.P - s.width - r0;
        simd::on_path<W>(column_passes_phase_sse2, column_passes_phase_avx2, column_passes_phase_avx512, s.at, s.P,
                         r0, s.width);
        if (r1 != r0)
            simd::on_path<W>(column_passes_phase_sse2, column_passes_phase_avx2, column_passes_phase_avx512, s.at,
                             s.P, r1, s.width);
        simd::on_path<W>(column_finish_phase_sse2, column_finish_phase_avx2, column_finish_phase_avx512, s.at, *s.t,
                         s.P, r0, s.width, s.scale, s.y);
    }
}

CASCADE_DISPATCH(void, reverse_units_on_path, reverse_units, (const Shared& s, long first, long last),
                 (s, first, last))
CASCADE_DISPATCH(void, block_units_on_path, block_units, (const Shared& s, long first, long last), (s, first, last))
CASCADE_DISPATCH(void, column_units_on_path, column_units, (const Shared& s, long first, long last),
                 (s, first, last))

void transform_shared(const double* x, double* y, double* w, int n, const Dct4Tables& t) {
    int m = 0;
    while ((1L << m) < n) ++m;
    const long P = n / 8 < kBlock ? n / 8 : kBlock;
    const long width = P >= 2 * kColumn ? kColumn : P / 2;
    const Shared s{x, y, w + 3L * n, Layout{w, t.passes, n}, &t, P, width, std::sqrt(2.0 / static_cast<double>(n))};
    parallel::for_ranges(simd::bit_reversal_units(m), 1, [&](long b, long e) { reverse_units_on_path(s, b, e); });
    // Step 1 writes the bins over the bit-reversed signal as it goes (block b writes
    // w[2bP, 2bP + 2P), its signal is at w[3n + bP/2, ..)), which the one-thread order, block
    // after block, allows. Here blocks run in waves: a wave from block `done` on holds the
    // blocks that write below the signal of every block not yet done (a block that cannot
    // goes alone, as it does on one thread).
    const long B = 2L * n / P;
    for (long done = 0; done < B;) {
        long end = (3 * B + done) / 4;  // 2 (end - 1) P + 2P <= 3n + done P / 2
        if (end <= done) end = done + 1;
        parallel::for_ranges(end - done, 1, [&](long b, long e) { block_units_on_path(s, done + b, done + e); });
        done = end;
    }
    parallel::for_ranges((P - width) / (2 * width) + 1, 1, [&](long b, long e) { column_units_on_path(s, b, e); });
}

void transform_on_threads(const double* x, double* y, double* w, int n, const Dct4Tables& t) {
    if (n >= kThreadsFrom && parallel::threads() > 1) return transform_shared(x, y, w, n, t);
    transform_on_path(x, y, w, n, t);
}

}  // namespace

long keep_dct4_levels(int n, int D, Dct4Levels* levels) {
    levels->n = n;
    levels->D = D;
    long missing = 0;
    for (int d = 0; d <= D && d < 31; ++d) {
        const int len = n >> d;
        levels->level[d] = Dct4Tables{};
        levels->level[d].n = len;
        levels->kept[d] = len >= kFastFrom ? kept_dct4_tables(len) : nullptr;
        if (levels->kept[d]) levels->level[d] = *levels->kept[d];
        else missing += dct4_table_size(len);
    }
    return missing;
}

void build_dct4_levels(Dct4Levels* levels, double* storage) {
    for (int d = 0; d <= levels->D && d < 31; ++d) {
        const int len = levels->n >> d;
        if (levels->kept[d] || len < kFastFrom) continue;
        levels->level[d] = build_dct4_tables(len, storage);
        storage += dct4_table_size(len);
    }
}

void CosineTransform4(const double* x, double* y, double* w, int n, const Dct4Tables& tables) {
    if (n < kFastFrom) return short_transform(x, y, n);
    transform_on_threads(x, y, w, n, tables);
}

void CosineTransform4(const double* x, double* y, double* w, int n) {
    if (n < kFastFrom) return short_transform(x, y, n);
    const std::shared_ptr<const Dct4Tables> kept = kept_dct4_tables(n);
    if (kept) return transform_on_threads(x, y, w, n, *kept);
    transform_on_threads(x, y, w, n, build_dct4_tables(n, w + 4L * n));
}

}  // namespace trig
