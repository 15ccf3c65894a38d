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
//    compactly: bin 2c+1 of sub-transform g of size 2L at position g*L + c, four real
//    parts then their four imaginary parts;
//  - the unpacking runs only for the bins the result reads.
// Every value kept is computed by the same operations, in the same order, as in four1
// and realft, so the result has the same bits, signs of zero included.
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

// realft's recurrence for a real transform of 8n values, at its first step i = 2.
Recurrence unpack_recurrence(long n) {
    const double theta = kRealftPi / static_cast<double>(4 * n);
    const double t = std::sin(0.5 * theta);
    const double wpr = -2.0 * t * t;
    return {1.0 + wpr, std::sin(theta), wpr, std::sin(theta)};
}

// A table of twiddles, real parts then imaginary parts.
struct Table {
    double* wr;
    double* wi;
};

// The work area, 8n doubles: the compact bins (2n complex values, four real parts then
// their imaginary parts, so that both halves of a vector of bins share cache lines); the
// odd twiddles of each pass H = 4 .. n (H doubles at pass_tables + H - 4); the odd
// twiddles of the first half of the last pass; the unpacking's values at the even steps
// of its first half. 4n + (2n - 4) + n + n doubles in all.
struct Layout {
    double* bins;
    double* pass_tables;
    Table last_first_half;
    Table unpack_first_half;
    long n;

    Table pass(long H) const { return {pass_tables + (H - 4), pass_tables + (H - 4) + H / 2}; }
    // Real and imaginary part of compact bin k.
    double* re(long k) const { return bins + 8 * (k >> 2) + (k & 3); }
    double* im(long k) const { return re(k) + 4; }
    // Real parts of bins k .. k+3 (k a multiple of 4), their imaginary parts 4 further on.
    double* four(long k) const { return bins + 2 * k; }
};

Layout layout_of(double* w, long n) {
    double* last = w + 6 * n - 4;
    double* unpack = w + 7 * n - 4;
    return {w, w + 4 * n, {last, last + n / 2}, {unpack, unpack + n / 2}, n};
}

// The recurrences that the last pass continues on the fly.
struct Tables {
    Recurrence last;    // the last pass's, at step n
    Recurrence unpack;  // the unpacking's, at i = n + 2
};

// Every table. The recurrences are serial, so four run side by side, one per vector lane,
// for n steps: the last pass's first half (lane 0), the unpacking's first half (lane 1),
// pass n (lane 2), and passes 4 .. n/2 one after another (lane 3, n - 4 steps). Lane by
// lane the arithmetic is the recurrence's own. n >= 2.
TRIG_INLINE Tables fill_tables(const Layout& at) {
    const long n = at.n;
    const Recurrence start[4] = {pass_recurrence(2 * n), unpack_recurrence(n), pass_recurrence(n >= 4 ? n : 4),
                                 pass_recurrence(4)};
    v4d wr, wi, wpr, wpi;
    for (int l = 0; l < 4; ++l) {
        wr[l] = start[l].wr;
        wi[l] = start[l].wi;
        wpr[l] = start[l].wpr;
        wpi[l] = start[l].wpi;
    }
    const auto advance = [&] {
        const v4d old = wr;
        wr = (wr * wpr - wi * wpi) + wr;
        wi = (wi * wpr + old * wpi) + wi;
    };
    long H = 4, entry = 0;  // lane 3's pass, and its next entry
    for (long e = 0; e < n / 2; ++e) {
        at.unpack_first_half.wr[e] = wr[1];  // even steps
        at.unpack_first_half.wi[e] = wi[1];
        advance();
        at.last_first_half.wr[e] = wr[0];  // odd steps
        at.last_first_half.wi[e] = wi[0];
        if (n >= 4) {
            const Table widest = at.pass(n);
            widest.wr[e] = wr[2];
            widest.wi[e] = wi[2];
        }
        if (2 * H <= n) {
            const Table t = at.pass(H);
            t.wr[entry] = wr[3];
            t.wi[entry] = wi[3];
        }
        advance();
        if (2 * H <= n && ++entry == H / 2) {
            H *= 2;
            entry = 0;
            const Recurrence next = pass_recurrence(H);
            wr[3] = next.wr;
            wi[3] = next.wi;
            wpr[3] = next.wpr;
            wpi[3] = next.wpi;
        }
    }
    return {{wr[0], wi[0], wpr[0], wpi[0]}, {wr[1], wi[1], wpr[1], wpi[1]}};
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
// the first pass as X - 0 and of the second as (X - 0) + 0 and (X - 0) - 0; the real
// parts are +0.
TRIG_INLINE double bin1(double X) { return (X - 0.0) + 0.0; }
TRIG_INLINE double bin3(double X) { return (X - 0.0) - 0.0; }

// For n = 2: the bins as they are (the next pass is the last).
TRIG_INLINE void load_bins(const double* x, const Layout& at) {
    const double X[2] = {x[0], x[1]};  // rev over one bit is the identity
    for (int t = 0; t < 2; ++t) {
        *at.re(2 * t) = 0.0;
        *at.re(2 * t + 1) = 0.0;
        *at.im(2 * t) = bin1(X[t]);
        *at.im(2 * t + 1) = bin3(X[t]);
    }
}

// The pass H = 4 on the bins of sub-transforms t .. t+3 as they come out of the gather:
// group (t, t+1) pairs bin 1 of t with bin 1 of t+1 (twiddle 1) and bin 3 with bin 3
// (twiddle 3), lanes (t's bin 1, t's bin 3, t+2's bin 1, t+2's bin 3), with the real parts
// +0 entering the arithmetic as they are.
TRIG_INLINE void load_and_first_pass(const double* X, long t, const Layout& at, const v4d& wr, const v4d& wi) {
    const v4d zero = {0.0, 0.0, 0.0, 0.0};
    const v4d eim = {bin1(X[0]), bin3(X[0]), bin1(X[2]), bin3(X[2])};
    const v4d oim = {bin1(X[1]), bin3(X[1]), bin1(X[3]), bin3(X[3])};
    const v4d tempr = wr * zero - wi * oim;
    const v4d tempi = wr * oim + wi * zero;
    const v4d ere = zero + tempr, ore = zero - tempr;
    const v4d eim2 = eim + tempi, oim2 = eim - tempi;
    double* first = at.four(2 * t);
    double* second = at.four(2 * t + 4);
    simd::store(first, TRIG_SHUFFLE(ere, ore, 0, 1, 4, 5));
    simd::store(second, TRIG_SHUFFLE(ere, ore, 2, 3, 6, 7));
    simd::store(first + 4, TRIG_SHUFFLE(eim2, oim2, 0, 1, 4, 5));
    simd::store(second + 4, TRIG_SHUFFLE(eim2, oim2, 2, 3, 6, 7));
}

// The gather in bit-reversed order fused with the pass H = 4, for n >= 4. Past 2^11
// values the gather runs in tiles of 16 x 16 so that both the reads and the writes stay
// within a few cache lines at a time: t = (hi, mid, lo) with 4-bit hi and lo reads x at
// (rev lo, rev mid, rev hi).
TRIG_INLINE void load_with_first_pass(const double* x, const Layout& at) {
    const long n = at.n;
    const Table t4 = at.pass(4);
    const v4d wr = {t4.wr[0], t4.wr[1], t4.wr[0], t4.wr[1]};
    const v4d wi = {t4.wi[0], t4.wi[1], t4.wi[0], t4.wi[1]};
    if (n < 4096) {
        unsigned v = 0;
        for (long t = 0; t < n; t += 4) {
            double X[4];
            for (int i = 0; i < 4; ++i) {
                X[i] = x[v];
                v = next_reversed(v, static_cast<unsigned>(n) / 2);
            }
            load_and_first_pass(X, t, at, wr, wi);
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
            const long t0 = hi * row + 16 * mid;
            for (long lo = 0; lo < 16; lo += 4) {
                const double X[4] = {src[kRev4[lo] * row], src[kRev4[lo + 1] * row], src[kRev4[lo + 2] * row],
                                     src[kRev4[lo + 3] * row]};
                load_and_first_pass(X, t0 + lo, at, wr, wi);
            }
        }
        rmid = next_reversed(rmid, static_cast<unsigned>(mids) / 2);
    }
}

// Four bins, real and imaginary parts apart.
struct Bins4 {
    v4d re, im;
};

TRIG_INLINE Bins4 load4(const Layout& at, long k) {
    const double* p = at.four(k);
    return {simd::load(p), simd::load(p + 4)};
}

TRIG_INLINE void store4(const Layout& at, long k, const Bins4& b) {
    double* p = at.four(k);
    simd::store(p, b.re);
    simd::store(p + 4, b.im);
}

// Four butterflies of four1: (E, O) <- (E + wO, E - wO) with
// wO = (wr O.re - wi O.im, wr O.im + wi O.re).
TRIG_INLINE void butterfly4(Bins4& e, Bins4& o, const v4d& wr, const v4d& wi) {
    const v4d tempr = wr * o.re - wi * o.im;
    const v4d tempi = wr * o.im + wi * o.re;
    o = {e.re - tempr, e.im - tempi};
    e = {e.re + tempr, e.im + tempi};
}

// The same on the bins at compact positions e .. e+3 and o .. o+3 (multiples of 4).
TRIG_INLINE void butterfly4(const Layout& at, long e, long o, const v4d& wr, const v4d& wi) {
    Bins4 E = load4(at, e), O = load4(at, o);
    butterfly4(E, O, wr, wi);
    store4(at, o, O);
    store4(at, e, E);
}

TRIG_INLINE void butterfly4(const Layout& at, long e, long o, const Table& t, long c) {
    butterfly4(at, e, o, simd::load(t.wr + c), simd::load(t.wi + c));
}

// The pass building sub-transforms of 2H from pairs of H (H >= 8) on the compact bins
// [first, first + count): in each group of H the lower half meets the upper half.
TRIG_INLINE void odd_bin_pass(const Layout& at, long first, long count, long H) {
    const Table t = at.pass(H);
    for (long g = first; g < first + count; g += H)
        for (long c = 0; c < H / 2; c += 4) butterfly4(at, g + c, g + H / 2 + c, t, c);
}

// Passes H and 2H together over groups of 2H: positions c, c + H/2, c + H, c + 3H/2 are
// closed under both, so their bins stay in registers in between.
TRIG_INLINE void odd_bin_pass_pair(const Layout& at, long first, long count, long H) {
    const Table t1 = at.pass(H), t2 = at.pass(2 * H);
    for (long g = first; g < first + count; g += 2 * H) {
        for (long c = 0; c < H / 2; c += 4) {
            const long p0 = g + c, p1 = p0 + H / 2, p2 = p0 + H, p3 = p0 + 3 * H / 2;
            Bins4 a = load4(at, p0), b = load4(at, p1), d = load4(at, p2), e = load4(at, p3);
            const v4d wr1 = simd::load(t1.wr + c), wi1 = simd::load(t1.wi + c);
            butterfly4(a, b, wr1, wi1);
            butterfly4(d, e, wr1, wi1);
            butterfly4(a, d, simd::load(t2.wr + c), simd::load(t2.wi + c));
            butterfly4(b, e, simd::load(t2.wr + c + H / 2), simd::load(t2.wi + c + H / 2));
            store4(at, p0, a);
            store4(at, p1, b);
            store4(at, p2, d);
            store4(at, p3, e);
        }
    }
}

// Passes from H = from up to H = to (powers of two), two at a time while two remain.
TRIG_INLINE void odd_bin_passes(const Layout& at, long first, long count, long from, long to) {
    long H = from;
    for (; 2 * H <= to; H *= 4) odd_bin_pass_pair(at, first, count, H);
    if (H <= to) odd_bin_pass(at, first, count, H);
}

// The passes H = 8 .. n: those within a block of compact values block by block while it
// stays in the cache, then the wide ones over everything.
TRIG_INLINE void inner_passes(const Layout& at) {
    const long n = at.n, count = 2 * n;
    if (n < 8) return;
    const long block = n < 16384 ? n : 16384;
    for (long b = 0; b < count; b += block) odd_bin_passes(at, b, block, 8, block);
    if (block < n) odd_bin_passes(at, 0, count, 2 * block, n);
}

// The unpacking of realft at step i = 2k + 2, which gives the real part of bin 2k + 1 of
// the 8n-point transform from it (compact k) and its mirror bin (compact 2n - 1 - k).
TRIG_INLINE double unpacked(const Layout& at, long k, double wr, double wi) {
    const long mirror = 2 * at.n - 1 - k;
    const double c1 = 0.5, c2 = -0.5;
    const double h1r = c1 * (*at.re(k) + *at.re(mirror));
    const double h2r = -c2 * (*at.im(k) + *at.im(mirror));
    const double h2i = c2 * (*at.re(k) - *at.re(mirror));
    return (wr * h2r + h1r) - wi * h2i;
}

// One butterfly of four1 at compact positions e and o.
TRIG_INLINE void butterfly1(const Layout& at, long e, long o, double wr, double wi) {
    const double ore = *at.re(o), oim = *at.im(o), ere = *at.re(e), eim = *at.im(e);
    const double tempr = wr * ore - wi * oim;
    const double tempi = wr * oim + wi * ore;
    *at.re(o) = ere - tempr;
    *at.im(o) = eim - tempi;
    *at.re(e) = ere + tempr;
    *at.im(e) = eim + tempi;
}

// The unpacking for four results at once: lo and hi are the bins (re, im) it combines.
TRIG_INLINE v4d unpacked4(const v4d& lo_re, const v4d& lo_im, const v4d& hi_re, const v4d& hi_im, const v4d& wr,
                          const v4d& wi) {
    const double c1 = 0.5, c2 = -0.5;
    const v4d h1r = c1 * (lo_re + hi_re);
    const v4d h2r = -c2 * (lo_im + hi_im);
    const v4d h2i = c2 * (lo_re - hi_re);
    return (wr * h2r + h1r) - wi * h2i;
}

// The last pass (butterfly b pairs compact b and n + b, twiddle 2b + 1) together with
// the unpacking: result k needs compact k, from butterfly k, and compact 2n - 1 - k, from
// butterfly n - 1 - k. So once butterfly b >= n/2 is done, results b and n - 1 - b are
// ready. The first half of the butterflies and the results below n/2 take their twiddles
// from the tables; the rest continue the two recurrences, side by side.
TRIG_INLINE void last_pass_and_unpack(const Layout& at, Tables r, double scale, double* y) {
    const long n = at.n;
    if (n < 8) {
        for (long b = 0; b < n / 2; ++b)
            butterfly1(at, b, n + b, at.last_first_half.wr[b], at.last_first_half.wi[b]);
        for (long b = n / 2; b < n; ++b) {
            r.last.advance();  // step 2b to 2b + 1
            butterfly1(at, b, n + b, r.last.wr, r.last.wi);
            r.last.advance();
            const long k = n - 1 - b;
            y[b] = scale * unpacked(at, b, r.unpack.wr, r.unpack.wi);
            y[k] = scale * unpacked(at, k, at.unpack_first_half.wr[k], at.unpack_first_half.wi[k]);
            r.unpack.advance();  // the odd step between, whose bins nobody reads
            r.unpack.advance();
        }
        return;
    }
    for (long b = 0; b < n / 2; b += 4) butterfly4(at, b, n + b, at.last_first_half, b);
    for (long b = n / 2; b < n; b += 4) {
        v4d lwr, lwi, uwr, uwi;  // twiddles of butterflies b .. b+3, of results b .. b+3
        for (int j = 0; j < 4; ++j) {
            r.last.advance();
            lwr[j] = r.last.wr;
            lwi[j] = r.last.wi;
            r.last.advance();
            uwr[j] = r.unpack.wr;
            uwi[j] = r.unpack.wi;
            r.unpack.advance();
            r.unpack.advance();
        }
        butterfly4(at, b, n + b, lwr, lwi);
        // Results b .. b+3: bins b .. b+3 and, descending, 2n-1-b .. 2n-4-b.
        const double* lo = at.four(b);
        const double* hi = at.four(2 * n - 4 - b);
        simd::store(y + b, scale * unpacked4(simd::load(lo), simd::load(lo + 4), simd::reversed(simd::load(hi)),
                                             simd::reversed(simd::load(hi + 4)), uwr, uwi));
        // Results n-1-b .. n-4-b: bins n-1-b .. n-4-b and n+b .. n+b+3, tabled twiddles.
        const double* klo = at.four(n - 4 - b);
        const double* khi = at.four(n + b);
        const v4d kwr = simd::reversed(simd::load(at.unpack_first_half.wr + n - 4 - b));
        const v4d kwi = simd::reversed(simd::load(at.unpack_first_half.wi + n - 4 - b));
        const v4d low = scale * unpacked4(simd::reversed(simd::load(klo)), simd::reversed(simd::load(klo + 4)),
                                          simd::load(khi), simd::load(khi + 4), kwr, kwi);
        simd::store(y + n - 4 - b, simd::reversed(low));
    }
}

// Each phase is compiled once per instruction set and kept out of line: one function
// holding them all gets worse code (registers spilled across phases).
#define TRIG_PHASES(isa, attribute)                                                                \
    attribute __attribute__((noinline)) Tables fill_tables_##isa(const Layout& at) {               \
        return fill_tables(at);                                                                    \
    }                                                                                              \
    attribute __attribute__((noinline)) void load_##isa(const double* x, const Layout& at) {       \
        if (at.n >= 4) {                                                                           \
            load_with_first_pass(x, at);                                                           \
        } else {                                                                                   \
            load_bins(x, at);                                                                      \
        }                                                                                          \
    }                                                                                              \
    attribute __attribute__((noinline)) void inner_passes_##isa(const Layout& at) { inner_passes(at); } \
    attribute __attribute__((noinline)) void last_pass_##isa(const Layout& at, Tables r, double* y) {  \
        last_pass_and_unpack(at, r, std::sqrt(2.0 / static_cast<double>(at.n)), y);               \
    }                                                                                              \
    void transform_##isa(const double* x, double* y, double* w, long n) {                          \
        const Layout at = layout_of(w, n);                                                         \
        const Tables r = fill_tables_##isa(at);                                                    \
        load_##isa(x, at);                                                                         \
        inner_passes_##isa(at);                                                                    \
        last_pass_##isa(at, r, y);                                                                 \
    }

TRIG_PHASES(baseline, )
#if TRIG_HAVE_AVX2_PATH
TRIG_PHASES(avx2, TRIG_AVX2)
#endif

}  // namespace

void CosineTransform4(const double* x, double* y, double* w, int n) {
    if (n == 1) {  // the four-point transform is all there is: bins 1 and 3 only
        const double c1 = 0.5, c2 = -0.5;
        const double h1r = c1 * (0.0 + 0.0), h2r = -c2 * (bin1(x[0]) + bin3(x[0])), h2i = c2 * (0.0 - 0.0);
        const Recurrence r = unpack_recurrence(1);
        y[0] = std::sqrt(2.0 / n) * ((r.wr * h2r + h1r) - r.wi * h2i);
        (void)w;
        return;
    }
#if TRIG_HAVE_AVX2_PATH
    if (simd::has_avx2()) return transform_avx2(x, y, w, n);
#endif
    transform_baseline(x, y, w, n);
}

}  // namespace trig
