#include "kernels/periodic/transforms.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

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

CASCADE_DISPATCH(void, synthesis_range_step, windows::synthesis_range,
                 (const double* c, const double* d, int n, const double* h, const double* g, int m, int begin,
                  int end, double* y, bool stream),
                 (c, d, n, h, g, m, begin, end, y, stream))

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

// The analysis row pass on rows begin..end-1 of the b rows. On large blocks the strips start on
// line boundaries so that streamed results fill whole lines (n is then a multiple of a line).
template <int W>
CASCADE_INLINE void rows_analysis_body(double* a, int n, int b, int begin, int end, bool last_level, const double* h,
                                       const double* g, int m, double* strip) {
    const bool stream = W > 1 && b >= kStreamSide;
    const int lead = stream ? std::min(end - begin, rows_to_line(a + begin)) : 0;
    analysis_rows<W, kStripVectors>(a, n, b, begin, begin + lead, last_level, false, h, g, m, strip);
    analysis_rows<W, kStripVectors>(a, n, b, begin + lead, end, last_level, stream, h, g, m, strip);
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

// The synthesis row pass on rows begin..end-1 of the 2b rows; on the last level of a large
// image its results, which the column pass reads only after the whole row pass, go around the
// caches.
template <int W>
CASCADE_INLINE void rows_synthesis_body(double* image, const double* coefficients, int n, int b, int begin, int end,
                                        bool coarse_in_image, bool last_level, const double* h, const double* g, int m,
                                        double* strip) {
    const bool stream = W > 1 && last_level && 2 * b >= kStreamSide;
    const int lead = stream ? std::min(end - begin, rows_to_line(image + begin)) : 0;
    constexpr int U = kSynthesisVectors<W>;
    synthesis_rows<W, U>(image, coefficients, n, b, begin, begin + lead, coarse_in_image, false, h, g, m, strip);
    synthesis_rows<W, U>(image, coefficients, n, b, begin + lead, end, coarse_in_image, stream, h, g, m, strip);
    if (stream) lanes::stream_fence();
}

CASCADE_DISPATCH(void, rows_analysis, rows_analysis_body,
                 (double* a, int n, int b, int begin, int end, bool last_level, const double* h, const double* g,
                  int m, double* strip),
                 (a, n, b, begin, end, last_level, h, g, m, strip))
CASCADE_DISPATCH(void, rows_synthesis, rows_synthesis_body,
                 (double* image, const double* coefficients, int n, int b, int begin, int end, bool coarse_in_image,
                  bool last_level, const double* h, const double* g, int m, double* strip),
                 (image, coefficients, n, b, begin, end, coarse_in_image, last_level, h, g, m, strip))

// The row passes split at strip boundaries: unit u covers rows [at(u), at(u + 1)) of `rows`,
// the boundaries `lead` + 32·u past the rows before the first line (a multiple of every
// path's strip, so each range streams whole strips as the one-range pass does).
struct RowUnits {
    int rows, lead;
    static constexpr int kRows = 32;
    int count() const { return rows <= lead ? 1 : (rows - lead + kRows - 1) / kRows; }
    int at(int u) const { return u == 0 ? 0 : std::min(rows, lead + kRows * u); }
};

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
template <int W, class Ring>
CASCADE_INLINE void first_level_low(const Ring& ring, int i, const double* h, bool last_level, bool stream,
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
template <int W, class Ring>
CASCADE_INLINE void first_level_high(const Ring& ring, int i, const double* g, bool stream,
                                     double* coefficients) {
    const int n = ring.n, m = ring.m;
    const double* columns[kSequentialTaps];
    for (int k = 0; k < m; ++k) columns[k] = ring.column(2LL * i + 1 - k);
    const Terms a{columns, g, 1, m};
    combine<W>(a, 0, n, coefficients + static_cast<long long>(n / 2 + i) * n, stream);
}

// Output columns i (downlo) and s + j (downhi) at once, when their windows are the same columns.
template <int W, class Ring>
CASCADE_INLINE void first_level_both(const Ring& ring, int i, int j, const double* h, const double* g,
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

// The column pass results of the output columns [begin, end) of a range of the first level:
// column c (unwrapped: from before column 0 to past the last) in slot c mod m. A range reads
// the columns its windows span, those on its edges filtered by its neighbours too.
struct SlidingRing {
    const double* ring;
    int n, m;
    const double* column(long long c) const { return ring + ((c % m) + m) % m * static_cast<long long>(n); }
};

// Output columns begin .. end - 1 (downlo) and s + begin .. s + end - 1 (downhi) of the first
// level of dpwt2, the same values as first_level_body gives them. scratch: m·n doubles.
template <int W>
CASCADE_INLINE void first_level_range_body(const double* image, double* coefficients, int n, bool last_level,
                                           const double* h, const double* g, int m, int begin, int end,
                                           double* scratch) {
    const int s = n / 2;
    const bool stream = W > 1 && n >= kStreamSide;
    const SlidingRing columns{scratch, n, m};
    // Low output i takes columns 2i .. 2i + m - 1, high output j columns 2j + 2 - m .. 2j + 1.
    const long long first = 2LL * begin + std::min(0, 2 - m);
    const long long last = 2LL * end - 2 + std::max(m - 1, 1);
    for (long long c = first; c <= last; ++c) {
        double* slot = scratch + ((c % m) + m) % m * static_cast<long long>(n);  // columns.column(c)
        const long long source = ((c % n) + n) % n;
        windows::analysis_body<W>(image + source * n, n, h, g, m, 0, s, slot, slot + s, false, false);
        const long long i = (c - m + 1) / 2, j = (c - 1) / 2;
        const bool low = ((c - m + 1) & 1) == 0 && i >= begin && i < end;
        const bool high = ((c - 1) & 1) == 0 && j >= begin && j < end;
        if (low && high) {
            first_level_both<W>(columns, static_cast<int>(i), static_cast<int>(j), h, g, last_level, stream,
                                coefficients);
        } else if (low) {
            first_level_low<W>(columns, static_cast<int>(i), h, last_level, stream, coefficients);
        } else if (high) {
            first_level_high<W>(columns, static_cast<int>(j), g, stream, coefficients);
        }
    }
    if (stream) lanes::stream_fence();
}

// The coarse columns b - ceil(m/2) + 1 .. b - 1 (rows 0 .. b - 1), which the first pairs of a
// synthesis level by columns read around the wrap after the last pairs have overwritten them,
// to saved (b doubles each).
void save_wrapped(const double* coarse, int n, int b, int m, double* saved) {
    const int first_saved = b - ((m + 1) / 2 - 1);
    for (int q = first_saved; q < b; ++q) {
        copydouble(coarse + static_cast<long long>(q) * n, saved + static_cast<long long>(q - first_saved) * b, b);
    }
}

// Column pairs end - 1 down to begin of one level of idpwt2 with coarse side b: columns 2i and
// 2i + 1 (rows 0 .. 2b - 1) of image become the synthesis of that block, from the coarse b x b
// corner of image (or of coefficients when !coarse_in_image), the columns save_wrapped put in
// saved and the details in coefficients. Pair i reads coarse columns i - ceil(m/2) + 1 .. i
// and writes columns 2i and 2i + 1, so from the last pair down a level runs in place.
// pair: 2n doubles.
template <int W>
CASCADE_INLINE void synthesis_pairs_body(double* image, const double* coefficients, int n, int b, bool coarse_in_image,
                                         bool last_level, const double* h, const double* g, int m, const double* saved,
                                         int begin, int end, double* pair) {
    const int t = 2 * b, even_taps = (m + 1) / 2, odd_taps = m / 2;
    const bool stream = W > 1 && last_level && t >= kStreamSide;
    double* even = pair;  // the row synthesis of column 2i, all t rows
    double* odd = pair + n;
    const int first_saved = b - (even_taps - 1);
    const double* coarse = coarse_in_image ? image : coefficients;
    const double* top[kSequentialPairs];     // rows 0 .. b - 1 of the low columns (the coarse corner)
    const double* bottom[kSequentialPairs];  // rows b .. t - 1 of the low columns
    const double* details[kSequentialPairs];
    for (int i = end - 1; i >= begin; --i) {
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
CASCADE_DISPATCH(void, first_level_range, first_level_range_body,
                 (const double* image, double* coefficients, int n, bool last_level, const double* h, const double* g,
                  int m, int begin, int end, double* scratch),
                 (image, coefficients, n, last_level, h, g, m, begin, end, scratch))
CASCADE_DISPATCH(void, synthesis_pairs, synthesis_pairs_body,
                 (double* image, const double* coefficients, int n, int b, bool coarse_in_image, bool last_level,
                  const double* h, const double* g, int m, const double* saved, int begin, int end, double* pair),
                 (image, coefficients, n, b, coarse_in_image, last_level, h, g, m, saved, begin, end, pair))

// ---- splitting a pass over the pool -------------------------------------------------------

// Outputs of a long signal's level below which the level runs on the caller's thread, and the
// least a range of that level gets (a multiple of the filters' chunk).
constexpr int kLevelGrain = 1 << 17;
// Values a pass of the 2-D transforms writes below which it runs on the caller's thread, and
// the least a range of a pass that splits gets.
constexpr long long kPassGrain = 1 << 18;
constexpr long long kPassRange = 1 << 15;
// Sides from which the 2-D transforms take more than one scratch slice.
constexpr int kImageSplitSide = 1024;

// The most scratch slices a 2-D call takes.
constexpr int kMostSlices = 64;

// The scratch slices of one pass, each taken by one range at a time: a range takes a free one
// when it starts and gives it back when done. A range that finds none free (more threads than
// slices) waits for one; those that hold one wait for nothing, so one comes free.
class SliceClaims {
  public:
    explicit SliceClaims(int slices) : slices_(std::min(slices, kMostSlices)) {
        for (int i = 0; i < slices_; ++i) busy_[i].store(false, std::memory_order_relaxed);
    }
    int take() {
        for (;;) {
            for (int i = 0; i < slices_; ++i) {
                if (!busy_[i].load(std::memory_order_relaxed) && !busy_[i].exchange(true, std::memory_order_acquire))
                    return i;
            }
            std::this_thread::yield();
        }
    }
    void give(int i) { busy_[i].store(false, std::memory_order_release); }

  private:
    int slices_;
    std::atomic<bool> busy_[kMostSlices];
};

// body(slice, begin, end) over ranges covering units [0, count) of a pass that writes `work`
// values: on the caller's thread alone (slice 0) for small passes or one slice, otherwise
// shared over the pool in ranges of at least `least` units and kPassRange values, each with
// a scratch slice of its own while it runs.
template <class F>
void split_units(int count, long long work, int slices, F&& body, long least = 1) {
    if (slices <= 1 || count < 2 || work < 2 * kPassGrain) {
        body(0, 0, count);
        return;
    }
    const long long per_unit = std::max<long long>(work / count, 1);
    const long grain = static_cast<long>(std::max<long long>(least, (kPassRange + per_unit - 1) / per_unit));
    SliceClaims claims(slices);
    parallel::for_ranges(count, grain, [&](long begin, long end) {
        const int slice = claims.take();
        body(slice, static_cast<int>(begin), static_cast<int>(end));
        claims.give(slice);
    });
}

// ---- one column of the 1-D transforms ----------------------------------------------------

// analyse() of one level, with its output range shared over the pool when `split` and the level
// is long: each range computes its outputs as the whole level does (chunk by chunk).
void analyse_level(const double* x, int n, const double* g, const double* h, int m, double* lo, double* hi,
                   bool stream_hi, bool split) {
    const int half = n / 2;
    if (!split || !windows::analysis_fits(m) || half < 2 * kLevelGrain) {
        analyse(x, n, g, h, m, lo, hi, false, stream_hi);
        return;
    }
    constexpr int chunk = windows::kChunk;
    parallel::for_ranges((half + chunk - 1) / chunk, kLevelGrain / chunk, [&](long first, long end) {
        const int i0 = static_cast<int>(first * chunk);
        const int i1 = static_cast<int>(std::min<long>(end * chunk, half));
        analysis_step(x, n, h, g, m, i0, i1, lo + i0, hi + i0, false, stream_hi);
    });
}

// synthesise() of one level, its output pairs shared over the pool likewise.
void synthesise_level(const double* c, const double* d, int b, const double* g, const double* h, int m, double* y,
                      double* spare, bool stream, bool split) {
    if (!split || !synthesis_fits(m) || b < 2 * kLevelGrain) {
        synthesise(c, d, b, g, h, m, y, spare, stream);
        return;
    }
    constexpr int chunk = windows::kChunk;
    parallel::for_ranges((b + chunk - 1) / chunk, kLevelGrain / chunk, [&](long first, long end) {
        const int i0 = static_cast<int>(first * chunk);
        const int i1 = static_cast<int>(std::min<long>(end * chunk, b));
        synthesis_range_step(c, d, b, h, g, m, i0, i1, y, stream);
    });
}

// The running low-pass block moves between the two halves of scratch from level to level and
// lands in the output only at the last level, so no level copies its input.
void analyse_column(const double* x, int n, int L, int J, const double* g, const double* h, int m,
                    double* coefficients, double* scratch, bool split = false) {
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
        analyse_level(source, b, g, h, m, low, coefficients + b / 2, b >= kStreamLength, split);
        source = low;
        turn ^= 1;
        b /= 2;
    }
}

// Levels alternate between the output and the low scratch, chosen so that the last lands in
// the output; the first reads the coarse values from the coefficients.
void synthesise_column(const double* coefficients, int L, int J, const double* g, const double* h, int m,
                       double* column, double* low, double* high, bool split = false) {
    if (L >= J) {
        copydouble(coefficients, column, 1 << J);
        return;
    }
    const double* source = coefficients;
    for (int j = L; j < J; ++j) {
        const int b = 1 << j;
        double* target = (J - 1 - j) % 2 == 0 ? column : low;
        synthesise_level(source, coefficients + b, b, g, h, m, target, high, j == J - 1 && 2 * b >= kStreamLength,
                         split);
        source = target;
    }
}

// Whether a call on k columns of n values shares out each level of each column rather than
// the columns: long columns, too few of them to keep half the threads busy.
std::atomic<int> split_signal_length{kSplitSignalLength};
bool splits_levels(int n, int k) {
    return n >= split_signal_length.load(std::memory_order_relaxed) && 2LL * k <= parallel::threads();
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

void set_split_signal_length(int n) {
    split_signal_length.store(n == 0 ? kSplitSignalLength : std::max(n, 4 * kLevelGrain), std::memory_order_relaxed);
}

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
    if (splits_levels(n, k)) {
        for (int c = 0; c < k; ++c) {
            const long long offset = static_cast<long long>(c) * n;
            analyse_column(x + offset, n, L, J, g, h, m, coefficients + offset, scratch, true);
        }
        return;
    }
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
    if (splits_levels(n, k)) {
        const int coarse = clamp_level(L, J);
        for (int c = 0; c < k; ++c) {
            const long long offset = static_cast<long long>(c) * n;
            synthesise_column(coefficients + offset, coarse, J, g, h, m, x + offset, low, high, true);
        }
        return;
    }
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

int image_slices(int n) {
    if (n < kImageSplitSide) return 1;
    // At most half the image's size in scratch (33 lines of n a slice).
    return std::max(1, std::min(std::min(parallel::threads(), n / 66), kMostSlices));
}

void dpwt2(const double* image, int rows, int cols, int L, int J, const double* g, const double* h, int m,
           double* coefficients, double* scratch) {
    dpwt2(image, rows, cols, L, J, g, h, m, coefficients, scratch, 1);
}

void idpwt2(const double* coefficients, int rows, int cols, int L, int J, const double* g, const double* h, int m,
            double* image, double* scratch) {
    idpwt2(coefficients, rows, cols, L, J, g, h, m, image, scratch, 1);
}

void dpwt2(const double* image, int rows, int cols, int L, int J, const double* g, const double* h, int m,
           double* coefficients, double* scratch, int slices) {
    const int n = rows;
    const int last = L < 0 ? 0 : L;
    if (last >= J) {
        for (int c = 0; c < cols; ++c) {
            const long long offset = static_cast<long long>(c) * n;
            copydouble(image + offset, coefficients + offset, n);
        }
        return;
    }
    const long long lines = kImageScratchLines * static_cast<long long>(n);
    const int lead = rows_to_line(coefficients);
    int b = n;
    for (int j = J - 1; j >= last; --j) {
        const int s = b / 2;
        const long long work = static_cast<long long>(b) * b;
        if (b == n && first_level_by_columns(n, m)) {
            if (slices <= 1 || work < 2 * kPassGrain) {
                first_level(image, coefficients, n, j == last, h, g, m, scratch);
            } else {
                // Each range filters the m - 1 columns or so its windows share with its neighbours again.
                split_units(
                    s, work, slices,
                    [&](int slice, int begin, int end) {
                        first_level_range(image, coefficients, n, j == last, h, g, m, begin, end,
                                          scratch + slice * lines);
                    },
                    8L * m);
            }
            b = s;
            continue;
        }
        split_units(b, work, slices, [&](int slice, int begin, int end) {
            double* line = scratch + slice * lines;
            for (int c = begin; c < end; ++c) {  // the first level reads the image, the others a copy
                double* column = coefficients + static_cast<long long>(c) * n;
                const double* source = image + static_cast<long long>(c) * n;
                if (b < n) {
                    copydouble(column, line, b);
                    source = line;
                }
                const bool stream = b == n && b >= kStreamSide;
                analyse(source, b, g, h, m, column, column + s, stream, stream);
            }
        });
        const RowUnits level{b, lead};
        split_units(level.count(), work, slices, [&](int slice, int begin, int end) {
            rows_analysis(coefficients, n, b, level.at(begin), level.at(end), j == last, h, g, m,
                          scratch + slice * lines + n);
        });
        b = s;
    }
}

void idpwt2(const double* coefficients, int rows, int cols, int L, int J, const double* g, const double* h, int m,
            double* image, double* scratch, int slices) {
    const int n = rows;
    const int coarse = clamp_level(L, J);
    if (coarse >= J) {
        for (int c = 0; c < cols; ++c) {
            const long long offset = static_cast<long long>(c) * n;
            copydouble(coefficients + offset, image + offset, n);
        }
        return;
    }
    const long long lines = kImageScratchLines * static_cast<long long>(n);
    const int lead = rows_to_line(image);
    for (int j = coarse; j < J; ++j) {
        const int b = 1 << j, t = 2 * b;
        const bool coarse_in_image = j > coarse, last_level = j == J - 1;
        if (synthesis_by_columns(b, m)) {
            // Each range takes the first 2n doubles of its slice; the wrapped columns are shared.
            double* saved = scratch + 2 * static_cast<long long>(n);
            save_wrapped(coarse_in_image ? image : coefficients, n, b, m, saved);
            const auto pairs = [&](int from, int to) {
                const int count = to - from;
                split_units(count, 2LL * count * t, slices, [&](int slice, int begin, int end) {
                    synthesis_pairs(image, coefficients, n, b, coarse_in_image, last_level, h, g, m, saved,
                                    from + begin, from + end, scratch + slice * lines);
                });
            };
            if (!coarse_in_image) {
                pairs(0, b);  // the coarse corner is read from the coefficients: no pair writes what another reads
                continue;
            }
            // In place, pairs [ceil(e/2), e) write columns from 2·ceil(e/2) >= e on, which no pair
            // below e reads: the pairs run in such groups from the last down, each shared out.
            int end = b;
            while (end > 1) {
                const int begin = (end + 1) / 2;
                if (slices <= 1 || 2LL * (end - begin) * t < 2 * kPassGrain) break;
                pairs(begin, end);
                end = begin;
            }
            synthesis_pairs(image, coefficients, n, b, coarse_in_image, last_level, h, g, m, saved, 0, end, scratch);
            continue;
        }
        const RowUnits level{t, lead};
        const long long work = static_cast<long long>(t) * t;
        split_units(level.count(), work, slices, [&](int slice, int begin, int end) {
            rows_synthesis(image, coefficients, n, b, level.at(begin), level.at(end), coarse_in_image, last_level, h, g,
                           m, scratch + slice * lines + n);
        });
        split_units(t, work, slices, [&](int slice, int begin, int end) {
            double* line = scratch + slice * lines;
            double* strip = line + n;
            for (int c = begin; c < end; ++c) {
                double* column = image + static_cast<long long>(c) * n;
                copydouble(column, line, t);
                synthesise(line, line + b, b, g, h, m, column, strip, last_level && n >= kStreamSide);
            }
        });
    }
}

}  // namespace periodic
