#include "kernels/periodic/transforms.h"

#include <algorithm>
#include <cstdint>

#include "kernels/parallel/pool.h"
#include "kernels/periodic/filters.h"
#include "kernels/periodic/windows.h"

namespace periodic {

namespace {

using windows::next_index;
using windows::synthesis_body;
using windows::synthesis_fits;

CASCADE_INLINE int prev_index(int j, int n) { return j == 0 ? n - 1 : j - 1; }

// Results no later step reads go around the caches from these sizes on (2-D: the side of
// the block), where they would only push out data still to be read.
constexpr int kStreamLength = 1 << 17;
constexpr int kStreamSide = 1024;

int clamp_level(int L, int J) { return L < 0 ? 0 : (L > J ? J : L); }

CASCADE_DISPATCH(void, analysis_step, windows::analysis_body,
                 (const double* x, int n, const double* h, const double* g, int m, int begin, int end, double* lo,
                  double* hi, bool stream_lo, bool stream_hi),
                 (x, n, h, g, m, begin, end, lo, hi, stream_lo, stream_hi))

// lo = downlo(x), hi = downhi(x), n values of x; lo and hi apart from x. Results no later
// step reads (stream_lo, stream_hi) go around the caches where the kernels can.
void analyse(const double* x, int n, const double* g, const double* h, int m, double* lo, double* hi,
             bool stream_lo = false, bool stream_hi = false) {
    if (windows::analysis_fits(m)) {
        analysis_step(x, n, h, g, m, 0, n / 2, lo, hi, stream_lo, stream_hi);
        return;
    }
    downlo(x, n, h, m, lo);
    downhi(x, n, g, m, hi);
}

CASCADE_DISPATCH(void, synthesis_step, synthesis_body,
                 (const double* c, const double* d, int n, const double* h, const double* g, int m, double* y,
                  bool stream),
                 (c, d, n, h, g, m, y, stream))

// y[0 .. 2b) = uplo(c) + uphi(d), y apart from c and d; spare: 2b doubles apart from all three.
// Final results (stream) go around the caches where the kernels can.
void synthesise(const double* c, const double* d, int b, const double* g, const double* h, int m, double* y,
                double* spare, bool stream = false) {
    if (synthesis_fits(m)) {
        synthesis_step(c, d, b, h, g, m, y, stream);
        return;
    }
    uplo(c, b, h, m, y);
    uphi(d, b, g, m, spare);
    adddouble(y, spare, 2 * b, y);
}

// ---- the row passes of the 2-D transforms ------------------------------------------------
// Rows are filtered U·W at a time, one row per lane: a strip of rows is first copied to
// scratch column by column (the rows' elements of one column are neighbours in memory), so
// that each tap is one aligned, contiguous load for all of them. Results that no later level
// reads go around the caches when the image is large: a row pass then reads and writes
// every column at a stride of n, and each stored line would otherwise be read first.

// Vectors of W rows a strip holds: the synthesis keeps four sums per row in flight, which
// leaves room for fewer vectors in the sixteen registers of the narrower paths.
constexpr int kStripVectors = 4;
template <int W>
constexpr int kSynthesisVectors = W == 8 ? 4 : 2;

template <int W, int U>
CASCADE_INLINE void copy_rows(const double* src, double* dst) {
    _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) lanes::store<W>(dst + u * W, lanes::load<W>(src + u * W));
}

// Stores the U vectors v at p (streamed when stream).
template <int W, int U>
CASCADE_INLINE void put_rows(double* p, const lanes::V<W>* v, bool stream) {
    if (stream) {
        _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) lanes::stream<W>(p + u * W, v[u]);
    } else {
        _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) lanes::store<W>(p + u * W, v[u]);
    }
}

// The row filters of one strip: for each row l of the strip (b values, element c at
// S[c·R + l]), downlo of the row goes to elements 0..b/2-1 of row l at rows (n rows, column
// stride n) and downhi to elements b/2..b-1; streamed when the flags say.
template <int W, int U>
CASCADE_INLINE void filter_strip(const double* S, int b, double* rows, int n, bool stream_low, bool stream_high,
                                 const double* h, const double* g, int m) {
    using V = lanes::V<W>;
    constexpr int R = U * W;
    const int s = b / 2;
    for (int i = 0; i < s; ++i) {
        V acc[U];
        _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) acc[u] = lanes::splat<W>(0.0);
        for (int k = 0, idx = 2 * i; k < m; ++k, idx = next_index(idx, b)) {
            const V c = lanes::splat<W>(h[k]);
            const double* p = S + idx * R;
            _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) acc[u] += c * lanes::load<W>(p + u * W);
        }
        put_rows<W, U>(rows + static_cast<long long>(i) * n, acc, stream_low);
        _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) acc[u] = lanes::splat<W>(0.0);
        for (int k = 0, idx = 2 * i + 1; k < m; ++k, idx = prev_index(idx, b)) {
            const V c = lanes::splat<W>(g[k]);
            const double* p = S + idx * R;
            _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) acc[u] += c * lanes::load<W>(p + u * W);
        }
        put_rows<W, U>(rows + static_cast<long long>(s + i) * n, acc, stream_high);
    }
}

// One strip of the analysis row pass: rows r0 .. r0 + U·W - 1 of the b x b block at the start
// of a (n rows) become (downlo(row) | downhi(row)) in place. Results no later level reads
// (rows or columns from b/2 on, all of them on the last level) are streamed when stream.
template <int W, int U>
CASCADE_INLINE void analysis_strip(double* a, int n, int b, int r0, bool last_level, bool stream, const double* h,
                                   const double* g, int m, double* strip) {
    constexpr int R = U * W;
    double* rows = a + r0;
    for (int c = 0; c < b; ++c) copy_rows<W, U>(rows + static_cast<long long>(c) * n, strip + c * R);
    filter_strip<W, U>(strip, b, rows, n, stream && (last_level || r0 >= b / 2), stream, h, g, m);
}

// Rows [begin, end) in strips of U·W rows, the rest in narrower ones (never streamed).
template <int W, int U>
CASCADE_INLINE void analysis_rows(double* a, int n, int b, int begin, int end, bool last_level, bool stream,
                                  const double* h, const double* g, int m, double* strip) {
    constexpr int R = U * W;
    int r0 = begin;
    for (; r0 + R <= end; r0 += R) analysis_strip<W, U>(a, n, b, r0, last_level, stream, h, g, m, strip);
    if (r0 < end) {
        if constexpr (U > 1) analysis_rows<W, U / 2>(a, n, b, r0, end, last_level, false, h, g, m, strip);
        else if constexpr (W > 1) analysis_rows<W / 2, 2>(a, n, b, r0, end, last_level, false, h, g, m, strip);
    }
}

// Rows before the first whose element in column 0 starts a 64-byte line, the unit streamed
// stores write whole (none if the doubles are not aligned to their size).
CASCADE_INLINE int rows_to_line(const double* a) {
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(a) % 64;
    return offset % sizeof(double) != 0 ? 0 : static_cast<int>((64 - offset) % 64 / sizeof(double));
}

// The analysis row pass on rows 0..b-1. On large blocks the strips start on line boundaries
// so that streamed results fill whole lines (n is then a multiple of a line).
template <int W>
CASCADE_INLINE void rows_analysis_body(double* a, int n, int b, bool last_level, const double* h, const double* g,
                                       int m, double* strip) {
    const bool stream = W > 1 && b >= kStreamSide;
    const int lead = stream ? rows_to_line(a) : 0;
    analysis_rows<W, kStripVectors>(a, n, b, 0, lead, last_level, false, h, g, m, strip);
    analysis_rows<W, kStripVectors>(a, n, b, lead, b, last_level, stream, h, g, m, strip);
    if (stream) lanes::stream_fence();
}

// One strip of the synthesis row pass: rows r0 .. r0 + U·W - 1 of image (n rows) become
// uplo(elements 0..b-1) + uphi(elements b..2b-1) of the same rows, read from coefficients,
// except that the coarse b x b corner is read from image itself when coarse_in_image.
template <int W, int U>
CASCADE_INLINE void synthesis_strip(double* image, const double* coefficients, int n, int b, int r0,
                                    bool coarse_in_image, bool stream, const double* h, const double* g, int m,
                                    double* strip) {
    using V = lanes::V<W>;
    constexpr int R = U * W;
    const int t = 2 * b;
    const int even_taps = (m + 1) / 2, odd_taps = m / 2;
    for (int c = 0; c < t; ++c) {
        const long long at = static_cast<long long>(c) * n + r0;
        double* dst = strip + c * R;
        if (!coarse_in_image || c >= b || r0 >= b) {
            copy_rows<W, U>(coefficients + at, dst);
        } else if (r0 + R <= b) {
            copy_rows<W, U>(image + at, dst);
        } else {
            for (int l = 0; l < R; ++l) dst[l] = (r0 + l < b ? image : coefficients)[at + l];
        }
    }
    const double* high = strip + b * R;
    for (int i = 0; i < b; ++i) {
        // Output 2i:     sum_{k < ceil(m/2)} h[2k] low[i - k]     + sum_{k < m/2} g[2k + 1] high[i + k];
        // output 2i + 1: sum_{k < m/2} h[2k + 1] low[i - k] + sum_{k < ceil(m/2)} g[2k] high[i + k].
        V le[U], lo[U], he[U], ho[U];
        _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) le[u] = lo[u] = he[u] = ho[u] = lanes::splat<W>(0.0);
        for (int k = 0, idx = i; k < even_taps; ++k, idx = prev_index(idx, b)) {
            const V ce = lanes::splat<W>(h[2 * k]);
            const double* p = strip + idx * R;
            if (k < odd_taps) {
                const V co = lanes::splat<W>(h[2 * k + 1]);
                _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) {
                    const V v = lanes::load<W>(p + u * W);
                    le[u] += ce * v;
                    lo[u] += co * v;
                }
            } else {
                _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) le[u] += ce * lanes::load<W>(p + u * W);
            }
        }
        for (int k = 0, idx = i; k < even_taps; ++k, idx = next_index(idx, b)) {
            const V co = lanes::splat<W>(g[2 * k]);
            const double* p = high + idx * R;
            if (k < odd_taps) {
                const V ce = lanes::splat<W>(g[2 * k + 1]);
                _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) {
                    const V v = lanes::load<W>(p + u * W);
                    ho[u] += co * v;
                    he[u] += ce * v;
                }
            } else {
                _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) ho[u] += co * lanes::load<W>(p + u * W);
            }
        }
        double* even = image + static_cast<long long>(2 * i) * n + r0;
        _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) {
            le[u] += he[u];
            lo[u] += ho[u];
        }
        put_rows<W, U>(even, le, stream);
        put_rows<W, U>(even + n, lo, stream);
    }
}

template <int W, int U>
CASCADE_INLINE void synthesis_rows(double* image, const double* coefficients, int n, int b, int begin, int end,
                                   bool coarse_in_image, bool stream, const double* h, const double* g, int m,
                                   double* strip) {
    constexpr int R = U * W;
    int r0 = begin;
    for (; r0 + R <= end; r0 += R)
        synthesis_strip<W, U>(image, coefficients, n, b, r0, coarse_in_image, stream, h, g, m, strip);
    if (r0 < end) {
        if constexpr (U > 1)
            synthesis_rows<W, U / 2>(image, coefficients, n, b, r0, end, coarse_in_image, false, h, g, m, strip);
        else if constexpr (W > 1)
            synthesis_rows<W / 2, 2>(image, coefficients, n, b, r0, end, coarse_in_image, false, h, g, m, strip);
    }
}

// The synthesis row pass on rows 0..2b-1; on the last level of a large image its results,
// which the column pass reads only after the whole row pass, go around the caches.
template <int W>
CASCADE_INLINE void rows_synthesis_body(double* image, const double* coefficients, int n, int b, bool coarse_in_image,
                                        bool last_level, const double* h, const double* g, int m, double* strip) {
    const bool stream = W > 1 && last_level && 2 * b >= kStreamSide;
    const int lead = stream ? rows_to_line(image) : 0;
    constexpr int U = kSynthesisVectors<W>;
    synthesis_rows<W, U>(image, coefficients, n, b, 0, lead, coarse_in_image, false, h, g, m, strip);
    synthesis_rows<W, U>(image, coefficients, n, b, lead, 2 * b, coarse_in_image, stream, h, g, m, strip);
    if (stream) lanes::stream_fence();
}

CASCADE_DISPATCH(void, rows_analysis, rows_analysis_body,
                 (double* a, int n, int b, bool last_level, const double* h, const double* g, int m, double* strip),
                 (a, n, b, last_level, h, g, m, strip))
CASCADE_DISPATCH(void, rows_synthesis, rows_synthesis_body,
                 (double* image, const double* coefficients, int n, int b, bool coarse_in_image, bool last_level,
                  const double* h, const double* g, int m, double* strip),
                 (image, coefficients, n, b, coarse_in_image, last_level, h, g, m, strip))

// ---- the first level of the 2-D analysis, and every level of the synthesis, column by column
// A row filter output of all rows at once is a sum of whole columns, one per tap, so a level
// can also run as one pass over the columns: every row in a lane of its own, each tap an
// aligned contiguous load, and every column read and written once and in order. The first
// level of the analysis filters each column of the image down its rows into a ring of the
// last m results (and keeps the first m - 1 for the windows that wrap) and writes each
// output column as soon as its last input column is there. The synthesis forms the two row
// filter outputs of each column pair of the level and filters them down their rows at once;
// it runs from the last pair to the first, so that the coarse quadrant it overwrites in place
// has been read by then, but for the few columns the first pairs read around the wrap, which
// it saves first.

// Sums over whole columns: sum over k < count of taps[k·stride] * columns[k][r].
struct Terms {
    const double* const* columns;
    const double* taps;
    int stride;
    int count;
};

// out[r] = sum a for the U·W rows from r.
template <int W, int U, bool Stream>
CASCADE_INLINE void combine_rows(const Terms& a, int r, double* out) {
    using V = lanes::V<W>;
    V acc[U];
    _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) acc[u] = lanes::splat<W>(0.0);
    for (int k = 0; k < a.count; ++k) {
        const V c = lanes::splat<W>(a.taps[k * a.stride]);
        const double* p = a.columns[k] + r;
        _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) acc[u] += c * lanes::load<W>(p + u * W);
    }
    _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) {
        if constexpr (Stream) lanes::stream<W>(out + r + u * W, acc[u]);
        else lanes::store<W>(out + r + u * W, acc[u]);
    }
}

template <int W, int U, bool Stream>
CASCADE_INLINE void combine_range(const Terms& a, int begin, int end, double* out) {
    int r = begin;
    if constexpr (U > 1) {
        for (; r + U * W <= end; r += U * W) combine_rows<W, U, Stream>(a, r, out);
    }
    for (; r + W <= end; r += W) combine_rows<W, 1, Stream>(a, r, out);
    if constexpr (W > 1) {
        if (r < end) combine_range<W / 2, 1, Stream && (W > 2)>(a, r, end, out);
    }
}

// Rows [begin, end) of out = sum a; streamed from the first whole line on when stream.
template <int W>
CASCADE_INLINE void combine(const Terms& a, int begin, int end, double* out, bool stream) {
    if (!stream || W == 1) {
        combine_range<W, kStripVectors, false>(a, begin, end, out);
        return;
    }
    const int lead = std::min(end - begin, rows_to_line(out + begin));
    combine_range<W, kStripVectors, false>(a, begin, begin + lead, out);
    combine_range<W, kStripVectors, true>(a, begin + lead, end, out);
}

// Two outputs over the same rows at once, out_a = sum a and out_b = sum b, each streamed or
// not (SA, SB): their columns, read once from L2 for both, stay in L1 between them.
template <int W, int U, bool SA, bool SB>
CASCADE_INLINE void combine_two_rows(const Terms& a, const Terms& b, int r, double* out_a, double* out_b) {
    using V = lanes::V<W>;
    V acc[U];
    _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) acc[u] = lanes::splat<W>(0.0);
    for (int k = 0; k < a.count; ++k) {
        const V c = lanes::splat<W>(a.taps[k * a.stride]);
        const double* p = a.columns[k] + r;
        _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) acc[u] += c * lanes::load<W>(p + u * W);
    }
    _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) {
        if constexpr (SA) lanes::stream<W>(out_a + r + u * W, acc[u]);
        else lanes::store<W>(out_a + r + u * W, acc[u]);
        acc[u] = lanes::splat<W>(0.0);
    }
    for (int k = 0; k < b.count; ++k) {
        const V c = lanes::splat<W>(b.taps[k * b.stride]);
        const double* p = b.columns[k] + r;
        _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) acc[u] += c * lanes::load<W>(p + u * W);
    }
    _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) {
        if constexpr (SB) lanes::stream<W>(out_b + r + u * W, acc[u]);
        else lanes::store<W>(out_b + r + u * W, acc[u]);
    }
}

template <int W, int U, bool SA, bool SB>
CASCADE_INLINE void combine_two_range(const Terms& a, const Terms& b, int begin, int end, double* out_a,
                                      double* out_b) {
    int r = begin;
    if constexpr (U > 1) {
        for (; r + U * W <= end; r += U * W) combine_two_rows<W, U, SA, SB>(a, b, r, out_a, out_b);
    }
    for (; r + W <= end; r += W) combine_two_rows<W, 1, SA, SB>(a, b, r, out_a, out_b);
    if constexpr (W > 1) {
        if (r < end) combine_two_range<W / 2, 1, SA && (W > 2), SB && (W > 2)>(a, b, r, end, out_a, out_b);
    }
}

// Rows [begin, end) of out_a and out_b, which start alike within lines; each streamed from the
// first whole line on when its flag says.
template <int W>
CASCADE_INLINE void combine_two(const Terms& a, const Terms& b, int begin, int end, double* out_a, double* out_b,
                                bool stream_a, bool stream_b) {
    const bool stream = (stream_a || stream_b) && W > 1;
    const int lead = stream ? std::min(end - begin, rows_to_line(out_a + begin)) : end - begin;
    combine_two_range<W, kStripVectors, false, false>(a, b, begin, begin + lead, out_a, out_b);
    if (lead == end - begin) return;
    if (stream_a && stream_b) combine_two_range<W, kStripVectors, true, true>(a, b, begin + lead, end, out_a, out_b);
    else if (stream_a) combine_two_range<W, kStripVectors, true, false>(a, b, begin + lead, end, out_a, out_b);
    else combine_two_range<W, kStripVectors, false, true>(a, b, begin + lead, end, out_a, out_b);
}

// Both row synthesis outputs of a column pair over the same rows: with the low columns L_k and
// the detail columns D_k, out_even = sum h[2k] L_k + sum g[2k + 1] D_k and out_odd =
// sum h[2k + 1] L_k + sum g[2k] D_k, each half summed in full before the two are added.
template <int W, int U>
CASCADE_INLINE void combine_pair_rows(const Terms& le, const Terms& de, const Terms& lo, const Terms& dd, int r,
                                      double* even, double* odd) {
    using V = lanes::V<W>;
    V a[U], b[U], c[U], d[U];
    _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) a[u] = b[u] = c[u] = d[u] = lanes::splat<W>(0.0);
    for (int k = 0; k < le.count; ++k) {  // le.count >= lo.count: the low taps share their loads
        const V ce = lanes::splat<W>(le.taps[k * le.stride]);
        const double* p = le.columns[k] + r;
        if (k < lo.count) {
            const V co = lanes::splat<W>(lo.taps[k * lo.stride]);
            _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) {
                const V v = lanes::load<W>(p + u * W);
                a[u] += ce * v;
                c[u] += co * v;
            }
        } else {
            _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) a[u] += ce * lanes::load<W>(p + u * W);
        }
    }
    for (int k = 0; k < dd.count; ++k) {  // dd.count >= de.count
        const V co = lanes::splat<W>(dd.taps[k * dd.stride]);
        const double* p = dd.columns[k] + r;
        if (k < de.count) {
            const V ce = lanes::splat<W>(de.taps[k * de.stride]);
            _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) {
                const V v = lanes::load<W>(p + u * W);
                d[u] += co * v;
                b[u] += ce * v;
            }
        } else {
            _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) d[u] += co * lanes::load<W>(p + u * W);
        }
    }
    _Pragma("GCC unroll 16") for (int u = 0; u < U; ++u) {
        lanes::store<W>(even + r + u * W, a[u] + b[u]);
        lanes::store<W>(odd + r + u * W, c[u] + d[u]);
    }
}

template <int W, int U>
CASCADE_INLINE void combine_pair(const Terms& le, const Terms& de, const Terms& lo, const Terms& dd, int begin, int end,
                                 double* even, double* odd) {
    int r = begin;
    if constexpr (U > 1) {
        for (; r + U * W <= end; r += U * W) combine_pair_rows<W, U>(le, de, lo, dd, r, even, odd);
    }
    for (; r + W <= end; r += W) combine_pair_rows<W, 1>(le, de, lo, dd, r, even, odd);
    if constexpr (W > 1) {
        if (r < end) combine_pair<W / 2, 1>(le, de, lo, dd, r, end, even, odd);
    }
}

constexpr int kSequentialTaps = 16;  // the analysis ring holds 2m - 1 columns

// Whether the first level of dpwt2 on side n runs column by column (scratch permitting).
bool first_level_by_columns(int n, int m) { return m >= 1 && m <= kSequentialTaps && n >= 4 * m && n >= 64; }

// Whether a synthesis level of side 2b runs column by column: one wrap at most.
constexpr int kSequentialPairs = 32;  // tap pairs the synthesis by columns takes
bool synthesis_by_columns(int b, int m) {
    const int pairs = (m + 1) / 2;
    return m >= 1 && synthesis_fits(m) && pairs <= kSequentialPairs && b >= 2 * pairs && b >= 32;
}

// The column pass results of the first level: column c in slot c mod m of the ring, and the
// first m - 1 columns kept apart for the windows that wrap around.
struct ColumnRing {
    const double* ring;
    const double* head;
    int n, m;
    const double* column(long long c) const {
        c = ((c % n) + n) % n;
        return c < m - 1 ? head + c * n : ring + (c % m) * n;
    }
};

// Output column i of the first level's row pass (downlo of every row) from the ring.
template <int W>
CASCADE_INLINE void first_level_low(const ColumnRing& ring, int i, const double* h, bool last_level, bool stream,
                                    double* coefficients) {
    const int n = ring.n, m = ring.m, s = n / 2;
    const double* columns[kSequentialTaps];
    for (int k = 0; k < m; ++k) columns[k] = ring.column(2LL * i + k);
    const Terms a{columns, h, 1, m};
    double* out = coefficients + static_cast<long long>(i) * n;
    combine<W>(a, 0, s, out, stream && last_level);  // the next level reads rows 0 .. s - 1
    combine<W>(a, s, n, out, stream);
}

// Output column s + i (downhi of every row).
template <int W>
CASCADE_INLINE void first_level_high(const ColumnRing& ring, int i, const double* g, bool stream,
                                     double* coefficients) {
    const int n = ring.n, m = ring.m;
    const double* columns[kSequentialTaps];
    for (int k = 0; k < m; ++k) columns[k] = ring.column(2LL * i + 1 - k);
    const Terms a{columns, g, 1, m};
    combine<W>(a, 0, n, coefficients + static_cast<long long>(n / 2 + i) * n, stream);
}

// Output columns i (downlo) and s + j (downhi) at once, when their windows are the same columns.
template <int W>
CASCADE_INLINE void first_level_both(const ColumnRing& ring, int i, int j, const double* h, const double* g,
                                     bool last_level, bool stream, double* coefficients) {
    const int n = ring.n, m = ring.m, s = n / 2;
    const double* low_columns[kSequentialTaps];
    const double* high_columns[kSequentialTaps];
    for (int k = 0; k < m; ++k) {
        low_columns[k] = ring.column(2LL * i + k);
        high_columns[k] = ring.column(2LL * j + 1 - k);
    }
    const Terms a{low_columns, h, 1, m}, b{high_columns, g, 1, m};
    double* low = coefficients + static_cast<long long>(i) * n;
    double* high = coefficients + static_cast<long long>(s + j) * n;
    combine_two<W>(a, b, 0, s, low, high, stream && last_level, stream);
    combine_two<W>(a, b, s, n, low, high, stream, stream);
}

// The first level of dpwt2: image (n x n) to coefficients. scratch: (2m - 1)·n doubles.
template <int W>
CASCADE_INLINE void first_level_body(const double* image, double* coefficients, int n, bool last_level,
                                     const double* h, const double* g, int m, double* scratch) {
    const int s = n / 2;
    const bool stream = W > 1 && n >= kStreamSide;
    double* ring = scratch;
    double* head = scratch + m * static_cast<long long>(n);
    const ColumnRing columns{ring, head, n, m};
    for (int c = 0; c < n; ++c) {
        double* slot = ring + static_cast<long long>(c % m) * n;
        windows::analysis_body<W>(image + static_cast<long long>(c) * n, n, h, g, m, 0, s, slot, slot + s, false,
                                  false);
        if (c < m - 1) copydouble(slot, head + static_cast<long long>(c) * n, n);
        // Each output as soon as its last column is there: c = 2i + m - 1 (low), c = 2i + 1 (high);
        // for even m both come at once from the same m columns.
        if (c < m - 1) continue;
        if (m % 2 == 0 && c % 2 == 1) {
            first_level_both<W>(columns, (c - m + 1) / 2, (c - 1) / 2, h, g, last_level, stream, coefficients);
            continue;
        }
        if ((c - m + 1) % 2 == 0) first_level_low<W>(columns, (c - m + 1) / 2, h, last_level, stream, coefficients);
        if (c % 2 == 1) first_level_high<W>(columns, (c - 1) / 2, g, stream, coefficients);
    }
    // The windows that run past the last column, and back past column 0.
    for (int i = (n - m) / 2 + 1; i < s; ++i) first_level_low<W>(columns, i, h, last_level, stream, coefficients);
    for (int i = 0; 2 * i + 1 < m - 1 && i < s; ++i) first_level_high<W>(columns, i, g, stream, coefficients);
    if (stream) lanes::stream_fence();
}

// One level of idpwt2 with coarse side b: rows and columns 0 .. 2b - 1 of image become the
// synthesis of that block, from the coarse b x b corner of image (or of coefficients when
// !coarse_in_image) and the details in coefficients. scratch: 2n + (ceil(m/2) - 1)·b doubles.
template <int W>
CASCADE_INLINE void synthesis_level_body(double* image, const double* coefficients, int n, int b, bool coarse_in_image,
                                         bool last_level, const double* h, const double* g, int m, double* scratch) {
    const int t = 2 * b, even_taps = (m + 1) / 2, odd_taps = m / 2;
    const bool stream = W > 1 && last_level && t >= kStreamSide;
    double* even = scratch;  // the row synthesis of column 2i, all t rows
    double* odd = scratch + n;
    double* saved = scratch + 2 * static_cast<long long>(n);  // coarse columns b - even_taps + 1 .. b - 1
    const int first_saved = b - (even_taps - 1);
    const double* coarse = coarse_in_image ? image : coefficients;
    for (int q = first_saved; q < b; ++q) {
        copydouble(coarse + static_cast<long long>(q) * n, saved + static_cast<long long>(q - first_saved) * b, b);
    }
    const double* top[kSequentialPairs];     // rows 0 .. b - 1 of the low columns (the coarse corner)
    const double* bottom[kSequentialPairs];  // rows b .. t - 1 of the low columns
    const double* details[kSequentialPairs];
    for (int i = b - 1; i >= 0; --i) {
        for (int k = 0; k < even_taps; ++k) {
            const int q = i - k >= 0 ? i - k : i - k + b;
            top[k] = i - k >= 0 ? coarse + static_cast<long long>(q) * n
                                : saved + static_cast<long long>(q - first_saved) * b;
            bottom[k] = coefficients + static_cast<long long>(q) * n;
            details[k] = coefficients + static_cast<long long>(b + (i + k < b ? i + k : i + k - b)) * n;
        }
        // Column 2i: h[2k] on the low columns, g[2k + 1] on the details; column 2i + 1: h[2k + 1], g[2k].
        constexpr int U = W == 8 ? 4 : 2;
        const Terms high_even{details, g + 1, 2, odd_taps}, high_odd{details, g, 2, even_taps};
        const Terms even_top{top, h, 2, even_taps}, odd_top{top, h + 1, 2, odd_taps};
        combine_pair<W, U>(even_top, high_even, odd_top, high_odd, 0, b, even, odd);
        const Terms even_bottom{bottom, h, 2, even_taps}, odd_bottom{bottom, h + 1, 2, odd_taps};
        combine_pair<W, U>(even_bottom, high_even, odd_bottom, high_odd, b, t, even, odd);
        synthesis_body<W>(even, even + b, b, h, g, m, image + static_cast<long long>(2 * i) * n, stream);
        synthesis_body<W>(odd, odd + b, b, h, g, m, image + static_cast<long long>(2 * i + 1) * n, stream);
    }
}

CASCADE_DISPATCH(void, first_level, first_level_body,
                 (const double* image, double* coefficients, int n, bool last_level, const double* h, const double* g,
                  int m, double* scratch),
                 (image, coefficients, n, last_level, h, g, m, scratch))
CASCADE_DISPATCH(void, synthesis_level, synthesis_level_body,
                 (double* image, const double* coefficients, int n, int b, bool coarse_in_image, bool last_level,
                  const double* h, const double* g, int m, double* scratch),
                 (image, coefficients, n, b, coarse_in_image, last_level, h, g, m, scratch))

// ---- one column of the 1-D transforms ----------------------------------------------------

// The running low-pass block moves between the two halves of scratch from level to level and
// lands in the output only at the last level, so no level copies its input.
void analyse_column(const double* x, int n, int L, int J, const double* g, const double* h, int m,
                    double* coefficients, double* scratch) {
    const int last = L < 0 ? 0 : L;
    if (last >= J) {
        copydouble(x, coefficients, n);
        return;
    }
    const double* source = x;
    double* spare[2] = {scratch, scratch + n / 2};
    int b = n, turn = 0;
    for (int j = J - 1; j >= last; --j) {
        double* low = j == last ? coefficients : spare[turn];
        analyse(source, b, g, h, m, low, coefficients + b / 2, false, b >= kStreamLength);
        source = low;
        turn ^= 1;
        b /= 2;
    }
}

// Levels alternate between the output and the low scratch, chosen so that the last lands in
// the output; the first reads the coarse values from the coefficients.
void synthesise_column(const double* coefficients, int L, int J, const double* g, const double* h, int m,
                       double* column, double* low, double* high) {
    if (L >= J) {
        copydouble(coefficients, column, 1 << J);
        return;
    }
    const double* source = coefficients;
    for (int j = L; j < J; ++j) {
        const int b = 1 << j;
        double* target = (J - 1 - j) % 2 == 0 ? column : low;
        synthesise(source, coefficients + b, b, g, h, m, target, high, j == J - 1 && 2 * b >= kStreamLength);
        source = target;
    }
}

}  // namespace

void dpwt(const double* x, int n, int k, int L, int J, const double* g, const double* h, int m,
          double* coefficients, double* scratch) {
    for (int c = 0; c < k; ++c) {
        const long long offset = static_cast<long long>(c) * n;
        analyse_column(x + offset, n, L, J, g, h, m, coefficients + offset, scratch);
    }
}

void idpwt(const double* coefficients, int n, int k, int L, int J, const double* g, const double* h, int m,
           double* x, double* low, double* high) {
    const int coarse = clamp_level(L, J);
    for (int c = 0; c < k; ++c) {
        const long long offset = static_cast<long long>(c) * n;
        synthesise_column(coefficients + offset, coarse, J, g, h, m, x + offset, low, high);
    }
}

// Values (columns x length) below which a call of several columns stays on one thread, and
// the least work a range of columns gets.
constexpr long long kColumnGrain = 1 << 17;

int column_slices(int n, int k) {
    const long long work = static_cast<long long>(n) * k;
    if (k < 2 || work < 2 * kColumnGrain) return 1;
    const long long most = std::min<long long>(std::min<long long>(k, parallel::threads()), work / kColumnGrain);
    return static_cast<int>(std::max<long long>(most, 1));
}

namespace {
// Columns [s·k/slices, (s+1)·k/slices) for slice s.
CASCADE_INLINE int slice_start(int s, int k, int slices) {
    return static_cast<int>(static_cast<long long>(s) * k / slices);
}
}  // namespace

void dpwt(const double* x, int n, int k, int L, int J, const double* g, const double* h, int m,
          double* coefficients, double* scratch, int slices) {
    if (slices <= 1 || k < 2) {
        dpwt(x, n, k, L, J, g, h, m, coefficients, scratch);
        return;
    }
    parallel::for_ranges(slices, 1, [&](long first, long end) {
        for (long s = first; s < end; ++s) {
            const int c0 = slice_start(static_cast<int>(s), k, slices);
            const int c1 = slice_start(static_cast<int>(s) + 1, k, slices);
            const long long offset = static_cast<long long>(c0) * n;
            dpwt(x + offset, n, c1 - c0, L, J, g, h, m, coefficients + offset, scratch + s * static_cast<long long>(n));
        }
    });
}

void idpwt(const double* coefficients, int n, int k, int L, int J, const double* g, const double* h, int m,
           double* x, double* low, double* high, int slices) {
    if (slices <= 1 || k < 2) {
        idpwt(coefficients, n, k, L, J, g, h, m, x, low, high);
        return;
    }
    parallel::for_ranges(slices, 1, [&](long first, long end) {
        for (long s = first; s < end; ++s) {
            const int c0 = slice_start(static_cast<int>(s), k, slices);
            const int c1 = slice_start(static_cast<int>(s) + 1, k, slices);
            const long long offset = static_cast<long long>(c0) * n;
            const long long slice = s * static_cast<long long>(n);
            idpwt(coefficients + offset, n, c1 - c0, L, J, g, h, m, x + offset, low + slice, high + slice);
        }
    });
}

void unpackdouble(const double* source, int count, int stride, int start, double* destination) {
    const double* s = source + start;
    for (int k = 0; k < count; ++k) destination[k] = s[static_cast<long long>(k) * stride];
}

void packdouble(const double* source, int count, int stride, int start, double* destination) {
    double* d = destination + start;
    for (int k = 0; k < count; ++k) d[static_cast<long long>(k) * stride] = source[k];
}

void dpwt2(const double* image, int rows, int cols, int L, int J, const double* g, const double* h, int m,
           double* coefficients, double* scratch) {
    const int n = rows;
    const int last = L < 0 ? 0 : L;
    if (last >= J) {
        for (int c = 0; c < cols; ++c) {
            const long long offset = static_cast<long long>(c) * n;
            copydouble(image + offset, coefficients + offset, n);
        }
        return;
    }
    double* line = scratch;
    double* strip = scratch + n;
    int b = n;
    for (int j = J - 1; j >= last; --j) {
        const int s = b / 2;
        if (b == n && first_level_by_columns(n, m)) {
            first_level(image, coefficients, n, j == last, h, g, m, scratch);
            b = s;
            continue;
        }
        for (int c = 0; c < b; ++c) {  // the first level reads the image, the others a copy
            double* column = coefficients + static_cast<long long>(c) * n;
            const double* source = image + static_cast<long long>(c) * n;
            if (b < n) {
                copydouble(column, line, b);
                source = line;
            }
            analyse(source, b, g, h, m, column, column + s, b == n && b >= kStreamSide, b == n && b >= kStreamSide);
        }
        rows_analysis(coefficients, n, b, j == last, h, g, m, strip);
        b = s;
    }
}

void idpwt2(const double* coefficients, int rows, int cols, int L, int J, const double* g, const double* h, int m,
            double* image, double* scratch) {
    const int n = rows;
    const int coarse = clamp_level(L, J);
    if (coarse >= J) {
        for (int c = 0; c < cols; ++c) {
            const long long offset = static_cast<long long>(c) * n;
            copydouble(coefficients + offset, image + offset, n);
        }
        return;
    }
    double* line = scratch;
    double* strip = scratch + n;
    for (int j = coarse; j < J; ++j) {
        const int b = 1 << j, t = 2 * b;
        if (synthesis_by_columns(b, m)) {
            synthesis_level(image, coefficients, n, b, j > coarse, j == J - 1, h, g, m, scratch);
            continue;
        }
        rows_synthesis(image, coefficients, n, b, j > coarse, j == J - 1, h, g, m, strip);
        for (int c = 0; c < t; ++c) {
            double* column = image + static_cast<long long>(c) * n;
            copydouble(column, line, t);
            synthesise(line, line + b, b, g, h, m, column, strip, j == J - 1 && n >= kStreamSide);
        }
    }
}

}  // namespace periodic
