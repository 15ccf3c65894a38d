#include "kernels/symmetric/transforms.h"

#include <atomic>
#include <cstddef>

#include "kernels/parallel/pool.h"
#include "kernels/periodic/filters.h"
#include "kernels/symmetric/filters.h"

namespace symmetric {

namespace {

int effective_level(int L, int J) { return L < 0 ? 0 : (L > J ? J : L); }

// Work is split over threads in two ways, both of which leave every output to be computed by
// the one-thread operations in the one-thread order, so the bits never depend on the split.
// A long signal has each level's outputs split into ranges (a level is finished before the
// next starts, since it reads the one before); a matrix of shorter signals has its columns
// shared among threads, each thread with its own line of scratch.
//
// kRun: outputs of a step per unit of work. A step is split when it has at least
// 2 * kStepGrain runs (2^18 outputs: an analysis step of 2^19 samples, a synthesis step of
// 2^18 coefficient pairs); shorter steps run inline. Measured with bench_symmetric (9/7 pair)
// at 1, 2 and 8 threads: steps alone gain from 2^17 samples on, but whole transforms of 2^17
// and 2^18 samples, whose values one thread keeps in its caches from level to level, get
// slower when their first steps are split; at 2^20 splitting the steps of 2^19 samples and
// up gains, splitting more does not.
constexpr int kRun = 256;
constexpr long kStepGrain = 512;
// Columns shorter than this (whose steps never split) are shared among threads whole instead,
// each thread with a scratch line of its own; a matrix of fewer than 2 * kColumnsGrain values
// runs on one thread (measured with bench_symmetric: 64 columns of 2^10 gain on two threads,
// 16 do not).
constexpr int kLongColumn = 1 << 19;
constexpr long long kColumnsGrain = 1 << 15;

// Calls f(begin, end) for output ranges covering 0 .. count - 1, on several threads when the
// step is long enough.
template <class F>
void split_step(int count, F&& f) {
    const long runs = (static_cast<long>(count) + kRun - 1) / kRun;
    parallel::for_ranges(runs, kStepGrain, [&](long b, long e) {
        const long end = e * kRun < count ? e * kRun : count;
        f(static_cast<int>(b * kRun), static_cast<int>(end));
    });
}

// Splits x (n values) down to level `coarse` into w. Each step reads the running low-pass
// block from where the step before put it and writes its high-pass half straight to its
// place in w; the low-pass halves alternate between the two halves of the scratch, and the
// last one lands in w. So the input is read once and no block is copied: every value is the
// one the copy-then-split-in-place order gives.
void analyse_column(const double* x, double* w, int n, int coarse, int J, const double* gt, const double* ht,
                    int mt, int m, double* scratch) {
    const double* block = x;
    int len = n;
    for (int j = J - 1; j >= coarse; --j) {
        double* low = j == coarse ? w : scratch + (((J - 1 - j) % 2) * (n / 2));
        double* high = w + len / 2;
        split_step(len / 2, [&](int b, int e) { analysis_outputs(block, len, ht, mt, gt, m, low, high, b, e); });
        block = low;
        len /= 2;
    }
}

// v grows from the coarse block of w to the whole column, one level at a time: each level
// is uplopbs + uphipbs in one pass, alternating between v and the spare so that the last
// lands in v (the spare holds at most the n/2 values of the level before).
void synthesise_column(const double* w, int coarse, int J, const double* g, const double* h, int mt, int m,
                       double* v, double* spare) {
    const double* block = w;
    int len = 1 << coarse;
    for (int j = coarse; j < J; ++j) {
        double* next = (J - 1 - j) % 2 == 0 ? v : spare;
        split_step(len, [&](int b, int e) { synthesis_outputs(block, w + len, len, h, m, g, mt, next, b, e); });
        block = next;
        len *= 2;
    }
}

// Whether the columns go to threads whole: short columns, and enough of them.
bool columns_shared(int n, int ncols) {
    return ncols >= 2 && n < kLongColumn && static_cast<long long>(n) * ncols >= 2 * kColumnsGrain;
}

// Runs column(c, line) for c < ncols: on one thread with line 0, or shared among up to
// `lines` threads, each taking the next column not yet taken and using its own line.
template <class F>
void each_column(int n, int ncols, int lines, F&& column) {
    if (!columns_shared(n, ncols)) lines = 1;
    if (lines > ncols) lines = ncols;
    if (lines <= 1) {
        for (int c = 0; c < ncols; ++c) column(c, 0);
        return;
    }
    std::atomic<int> next{0};
    parallel::for_ranges(lines, 1, [&](long b, long e) {
        for (long line = b; line < e; ++line)
            for (int c = next.fetch_add(1, std::memory_order_relaxed); c < ncols;
                 c = next.fetch_add(1, std::memory_order_relaxed))
                column(c, static_cast<int>(line));
    });
}

}  // namespace

int scratch_lines(int n, int ncols) {
    if (!columns_shared(n, ncols)) return 1;
    const int t = parallel::threads();
    return t < ncols ? t : ncols;
}

void dpwt(const double* x, int n, int ncols, int L, int J, const double* gt, const double* ht, int mt, int m,
          double* coefficients, double* scratch, int lines) {
    const int coarse = effective_level(L, J);
    each_column(n, ncols, lines, [&](int c, int line) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(c) * n;
        if (coarse >= J)
            periodic::copydouble(x + offset, coefficients + offset, n);
        else
            analyse_column(x + offset, coefficients + offset, n, coarse, J, gt, ht, mt, m,
                           scratch + static_cast<std::ptrdiff_t>(line) * n);
    });
}

void idpwt(const double* coefficients, int n, int ncols, int L, int J, const double* g, const double* h, int mt,
           int m, double* x, double* low, double* /*high: both halves of a level are summed as they are made*/,
           int lines) {
    const int coarse = effective_level(L, J);
    each_column(n, ncols, lines, [&](int c, int line) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(c) * n;
        if (coarse >= J)
            periodic::copydouble(coefficients + offset, x + offset, n);
        else
            synthesise_column(coefficients + offset, coarse, J, g, h, mt, m, x + offset,
                              low + static_cast<std::ptrdiff_t>(line) * (n / 2));
    });
}

}  // namespace symmetric
