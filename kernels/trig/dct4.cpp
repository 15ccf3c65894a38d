#include "kernels/trig/dct4.h"

#include <cmath>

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
//    compactly: bin 2c+1 of sub-transform g of size 2L at position g*L + c;
//  - the unpacking runs only for the bins the result reads.
// Every value kept is computed by the same operations, in the same order, as in four1
// and realft, so the result has the same bits, signs of zero included. The work area
// holds the compact bins in w[0, 4n) and the twiddles of every pass in w[4n, 8n).
namespace {

using simd::v4d;

// The two-term twiddle recurrence of four1 and realft.
struct Recurrence {
    double wr, wi, wpr, wpi;
    TRIG_INLINE void advance() {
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

// Walks one recurrence, keeping the values at odd steps k = 1, 3, .. (odd = true) or at
// even steps (odd = false) as (wr, wi) pairs: step k goes to out[2*(k/2)], out[2*(k/2)+1].
// It stops after `steps` steps, its recurrence then at step `steps`.
struct TableWriter {
    Recurrence w;
    long k, steps;
    double* out;
    bool odd;
    bool done() const { return k >= steps; }
    TRIG_INLINE void step() {
        if ((k & 1) == (odd ? 1 : 0)) {
            out[2 * (k / 2)] = w.wr;
            out[2 * (k / 2) + 1] = w.wi;
        }
        w.advance();
        ++k;
    }
};

// Where the work area keeps what the passes need besides the bins (count = 2n compact
// values at w[0, 4n)): the odd twiddles of every pass H = 4 .. n at pass_tables + H - 4;
// the odd twiddles of the first half of the last pass; the unpacking's values at the even
// steps of its first half. 4n + (2n - 4) + n + n doubles in all.
struct Layout {
    double* bins;
    double* pass_tables;
    double* last_first_half;
    double* unpack_first_half;
};

Layout layout_of(double* w, long n) {
    return {w, w + 4 * n, w + 6 * n - 4, w + 7 * n - 4};
}

// realft's recurrence for a real transform of 8n values, at its first step i = 2.
Recurrence unpack_recurrence(long n) {
    const double theta = kRealftPi / static_cast<double>(4 * n);
    const double t = std::sin(0.5 * theta);
    const double wpr = -2.0 * t * t;
    return {1.0 + wpr, std::sin(theta), wpr, std::sin(theta)};
}

// Every table, and the two recurrences that the last pass continues on the fly. The
// recurrences are serial, so they all run side by side, n steps each at most, to overlap
// their latencies. n >= 2.
struct Tables {
    Recurrence last;    // the last pass's, at step n
    Recurrence unpack;  // the unpacking's, at i = n + 2
};

Tables fill_tables(const Layout& at, long n) {
    TableWriter last{pass_recurrence(2 * n), 0, n, at.last_first_half, true};
    TableWriter unpack{unpack_recurrence(n), 0, n, at.unpack_first_half, false};  // k = i - 2
    long H = 4;
    TableWriter pass{pass_recurrence(H), 0, H <= n ? H : 0, at.pass_tables, true};
    while (!last.done()) {
        last.step();
        unpack.step();
        if (!pass.done()) {
            pass.step();
            if (pass.done() && 2 * H <= n) {
                H *= 2;
                pass = TableWriter{pass_recurrence(H), 0, H, at.pass_tables + (H - 4), true};
            }
        }
    }
    // The passes up to H = n take 2n - 4 steps in all: the last two run on their own.
    while (!pass.done()) {
        pass.step();
        if (pass.done() && 2 * H <= n) {
            H *= 2;
            pass = TableWriter{pass_recurrence(H), 0, H, at.pass_tables + (H - 4), true};
        }
    }
    return {last.w, unpack.w};
}

// The m-bit reversal of every t < 2^m, walked in order; half = 2^(m-1).
inline unsigned next_reversed(unsigned j, unsigned half) {
    unsigned b = half;
    while (b >= 1 && j >= b) {
        j -= b;
        b /= 2;
    }
    return j + b;
}

// Bins 1 and 3 of the size-4 sub-transform t, which holds X = x[rev(t)]: X comes out of
// the first pass as X - 0 and of the second as (X - 0) + 0 and (X - 0) - 0; real parts
// are +0.
TRIG_INLINE void load_one(double X, double* c) {
    const double first = X - 0.0;
    c[0] = 0.0;
    c[1] = first + 0.0;
    c[2] = 0.0;
    c[3] = first - 0.0;
}

// The gather in bit-reversed order, in tiles of 16 x 16 so that both the reads and the
// writes stay within a few cache lines at a time: t = (hi, mid, lo) with 4-bit hi and lo
// reads x at (rev lo, rev mid, rev hi).
void load_odd_bins(const double* x, long n, double* c) {
    int m = 0;
    while ((1L << m) < n) ++m;
    if (m < 12) {
        unsigned v = 0;
        for (long t = 0; t < n; ++t) {
            load_one(x[v], c + 4 * t);
            v = next_reversed(v, static_cast<unsigned>(n) / 2);
        }
        return;
    }
    static const unsigned char kRev4[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    const long row = n >> 4;  // stride of hi in t, and of rev(lo) in x
    const long mids = n >> 8;
    unsigned rmid = 0;  // reversal of mid over m - 8 bits
    for (long mid = 0; mid < mids; ++mid) {
        for (long hi = 0; hi < 16; ++hi) {
            const double* src = x + 16L * rmid + kRev4[hi];
            double* dst = c + 4 * (hi * row + 16 * mid);
            for (long lo = 0; lo < 16; ++lo) load_one(src[kRev4[lo] * row], dst + 4 * lo);
        }
        rmid = next_reversed(rmid, static_cast<unsigned>(mids) / 2);
    }
}

// Two complex butterflies of four1 at once: (e, o) <- (e + w o, e - w o) with
// w o = (wr o.re - wi o.im, wr o.im + wi o.re), lanes (re, im, re, im).
TRIG_INLINE void butterfly2(double* e, double* o, const v4d& wr, const v4d& wi) {
    const v4d ov = simd::load(o), ev = simd::load(e);
    const v4d swapped = __builtin_shuffle(ov, simd::v4i{1, 0, 3, 2});
    const v4d p = wr * ov, q = wi * swapped;
    const v4d temp = __builtin_shuffle(p - q, p + q, simd::v4i{0, 5, 2, 7});
    simd::store(o, ev - temp);
    simd::store(e, ev + temp);
}

TRIG_INLINE void butterfly2(double* e, double* o, const double* w) {
    const v4d tw = simd::load(w);
    butterfly2(e, o, __builtin_shuffle(tw, simd::v4i{0, 0, 2, 2}), __builtin_shuffle(tw, simd::v4i{1, 1, 3, 3}));
}

// One complex butterfly, as four1 writes it.
TRIG_INLINE void butterfly1(double* e, double* o, double wr, double wi) {
    const double tempr = wr * o[0] - wi * o[1];
    const double tempi = wr * o[1] + wi * o[0];
    o[0] = e[0] - tempr;
    o[1] = e[1] - tempi;
    e[0] = e[0] + tempr;
    e[1] = e[1] + tempi;
}

// The pass building sub-transforms of 2H from pairs of H on the compact bins [0, count):
// in each group of H compact values the lower half meets the upper half.
TRIG_INLINE void odd_bin_pass(double* c, long count, long H, const double* tab) {
    const double* w = tab + (H - 4);
    for (long g = 0; g < count; g += H) {
        double* e = c + 2 * g;
        double* o = e + H;
        for (long j = 0; j < H; j += 4) butterfly2(e + j, o + j, w + j);
    }
}

// Passes H and 2H together over groups of 2H compact values: positions j, j + H/2,
// j + H, j + 3H/2 (in complex values) are closed under both.
TRIG_INLINE void odd_bin_pass_pair(double* c, long count, long H, const double* tab) {
    const double* w1 = tab + (H - 4);
    const double* w2 = tab + (2 * H - 4);
    for (long g = 0; g < count; g += 2 * H) {
        double* a = c + 2 * g;
        for (long j = 0; j < H; j += 4) {
            butterfly2(a + j, a + H + j, w1 + j);
            butterfly2(a + 2 * H + j, a + 3 * H + j, w1 + j);
            butterfly2(a + j, a + 2 * H + j, w2 + j);
            butterfly2(a + H + j, a + 3 * H + j, w2 + H + j);
        }
    }
}

// Passes from H = first up to H = last (powers of two) over count compact values, two at
// a time while two remain.
TRIG_INLINE void odd_bin_passes(double* c, long count, long first, long last, const double* tab) {
    long H = first;
    for (; 2 * H <= last; H *= 4) odd_bin_pass_pair(c, count, H, tab);
    if (H <= last) odd_bin_pass(c, count, H, tab);
}

// The passes H = 4 .. last: those within a block of compact values block by block while
// it stays in the cache, then the wide ones over everything.
TRIG_INLINE void inner_passes(double* c, long count, long last, const double* tab) {
    const long block = last < 16384 ? last : 16384;
    for (long b = 0; b < count; b += block) odd_bin_passes(c + 2 * b, block, 4, block, tab);
    if (block < last) odd_bin_passes(c, count, 2 * block, last, tab);
}

// The unpacking of realft at step i = 2k + 2, which gives the real part of bin 2k + 1 of
// the 8n-point transform.
TRIG_INLINE double unpacked(const double* lo, const double* hi, double wr, double wi) {
    const double c1 = 0.5, c2 = -0.5;
    const double h1r = c1 * (lo[0] + hi[0]);
    const double h2r = -c2 * (lo[1] + hi[1]);
    const double h2i = c2 * (lo[0] - hi[0]);
    return (wr * h2r + h1r) - wi * h2i;
}

// The last pass (butterfly c pairs compact c and n + c, twiddle 2c + 1) together with
// the unpacking: result k needs compact k, from butterfly k, and compact 2n - 1 - k, from
// butterfly n - 1 - k. So once butterfly c >= n/2 is done, results c and n - 1 - c are
// ready. The first half of the butterflies and the results below n/2 take their twiddles
// from the tables; the rest continue the two recurrences, side by side.
TRIG_INLINE void last_pass_and_unpack(const Layout& at, long n, Tables r, double scale, double* y) {
    double* c = at.bins;
    const long top = 2 * n - 1;
    for (long b = 0; b < n / 2; ++b) {
        const double* w = at.last_first_half + 2 * b;
        butterfly1(c + 2 * b, c + 2 * (n + b), w[0], w[1]);
    }
    for (long b = n / 2; b < n; ++b) {
        r.last.advance();  // step 2b to 2b + 1
        butterfly1(c + 2 * b, c + 2 * (n + b), r.last.wr, r.last.wi);
        r.last.advance();
        const long k = n - 1 - b;
        const double* w = at.unpack_first_half + 2 * k;
        y[b] = scale * unpacked(c + 2 * b, c + 2 * (top - b), r.unpack.wr, r.unpack.wi);
        y[k] = scale * unpacked(c + 2 * k, c + 2 * (top - k), w[0], w[1]);
        r.unpack.advance();  // the odd step between, whose bins nobody reads
        r.unpack.advance();
    }
}

TRIG_INLINE void transform(const double* x, double* y, double* w, long n) {
    const Layout at = layout_of(w, n);
    const Tables r = fill_tables(at, n);
    load_odd_bins(x, n, at.bins);
    inner_passes(at.bins, 2 * n, n, at.pass_tables);
    last_pass_and_unpack(at, n, r, std::sqrt(2.0 / static_cast<double>(n)), y);
}

void transform_baseline(const double* x, double* y, double* w, long n) { transform(x, y, w, n); }
#if TRIG_HAVE_AVX2_PATH
TRIG_AVX2 void transform_avx2(const double* x, double* y, double* w, long n) { transform(x, y, w, n); }
#endif

}  // namespace

void CosineTransform4(const double* x, double* y, double* w, int n) {
    if (n == 1) {  // the four-point transform is all there is: bins 1 and 3 only
        load_one(x[0], w);
        y[0] = std::sqrt(2.0 / n) * unpacked(w, w + 2, unpack_recurrence(1).wr, unpack_recurrence(1).wi);
        return;
    }
#if TRIG_HAVE_AVX2_PATH
    if (simd::has_avx2()) return transform_avx2(x, y, w, n);
#endif
    transform_baseline(x, y, w, n);
}

}  // namespace trig
