// Periodic filters and transforms at the sizes users run them: one level of a 4096-sample
// signal, a long signal and a 2048 x 2048 image. Beside each kernel: the scalar kernel it
// replaced (the _reference cases, same bits), and the two floors a kernel is judged by, one
// streaming pass over input and output (BM_StreamFloor) and the multiply-add rate of the
// vector path (BM_PeakMultiplyAdd, items = multiply-adds). Compare ratios within one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "kernels/parallel/pool.h"
#include "kernels/periodic/filters.h"
#include "kernels/periodic/sums.h"
#include "kernels/periodic/transforms.h"
#include "kernels/simd/vec.h"

namespace {

// Eight-tap Daubechies low-pass filter.
const std::vector<double> kDaubechies8 = {0.2303778133088964, 0.7148465705529154, 0.6308807679298587,
                                          -0.0279837694168599, -0.1870348117190931, 0.0308413818355607,
                                          0.0328830116668852, -0.0105974017850690};
// Must equal the length of kDaubechies8: the kernels take this count as m and read that many
// values through a bare pointer.
constexpr int kTaps = 8;

// The seed is fixed, so every call with the same n returns the same values. Runs are comparable,
// and two inputs of equal length made in one benchmark are equal to each other.
std::vector<double> noise(size_t n) {
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = uniform(generator);
    return v;
}

// Derives the high-pass filter from the low-pass one through mirrorfilt, so the two stay a matched
// pair of the same length if the taps above are changed.
std::vector<double> highpass() {
    std::vector<double> g(kDaubechies8.size());
    periodic::mirrorfilt(kDaubechies8.data(), g.data(), static_cast<int>(g.size()));
    return g;
}

// Runs the benchmark on the path of its last argument (0 sse2, 1 avx2, 2 avx512).
class OnPath {
  public:
    // Saves the active path before forcing the one in range(arg), so arg must be the index of the
    // path among the case's arguments. When force refuses, SkipWithError marks the case and the
    // timed loop that follows runs no iterations.
    OnPath(benchmark::State& state, int arg) : before_(simd::active()) {
        const simd::Path p = static_cast<simd::Path>(state.range(arg));
        if (!simd::force(p)) state.SkipWithError("path not supported here");
        state.SetLabel(simd::name(p));
    }
    // The path is process-wide state, so it is put back when the benchmark function returns;
    // otherwise later cases that name no path would run on this one.
    ~OnPath() { simd::force(before_); }

  private:
    // Path in force when the object was built; the initializer list reads it before the
    // constructor body changes it.
    simd::Path before_;
};

// ---- the scalar kernels these replaced, kept to measure against -------------------------
namespace reference {

// These two step an index round a cycle of n by comparison instead of a remainder. They need 0 <=
// j < n and then stay in that range, so a filter longer than the signal simply goes round more
// than once.
inline int next_index(int j, int n) { return j + 1 == n ? 0 : j + 1; }
inline int prev_index(int j, int n) { return j == 0 ? n - 1 : j - 1; }

using periodic::interior_sums;  // four sums in flight, as the scalar kernels had them

// Computes y[i] as the sum over k of h[k] * x[(2i + k) mod n], for i below n / 2. Outputs whose
// taps all lie inside the signal go through interior_sums; the rest take the wrapping loop. x and
// y must not overlap, since the wrapped outputs read the start of x after y has been partly
// written.
void downlo(const double* x, int n, const double* h, int m, double* y) {
    const int half = n / 2;
    // Counts the i with 2i + m - 1 <= n - 1. With n = 16 and m = 8 this is 5: i = 4 reads
    // x[8..15], while i = 5 would reach x[17] and must wrap. When m > n no output is interior.
    int inside = m <= n ? (n - m) / 2 + 1 : 0;
    // The count can pass the number of outputs when n is odd: n = 7 and m = 1 give 4 for a half of
    // 3.
    if (inside > half) inside = half;
    interior_sums<2, 1, 1, 1>(x, h, 0, m, inside, y);
    for (int i = inside; i < half; ++i) {
        double s = 0.0;
        // With n = 4, m = 8 and i = 1 the index runs 2, 3, 0, 1, 2, 3, 0, 1, so the short last
        // levels of a transform are handled here too.
        for (int k = 0, j = 2 * i; k < m; ++k, j = next_index(j, n)) s += h[k] * x[j];
        y[i] = s;
    }
}

// Mirror image of downlo: y[i] is the sum over k of g[k] * x[(2i + 1 - k) mod n]. The taps run
// backwards, so it is the first outputs that wrap, not the last.
void downhi(const double* x, int n, const double* g, int m, double* y) {
    const int half = n / 2;
    // Smallest i with 2i + 1 - (m - 1) >= 0. For m = 8 it is 3, where the taps read x[7] down to
    // x[0]; i = 0, 1 and 2 wrap below zero.
    const int first_inside = (m + 1) / 2 - 1;
    int i = 0;
    for (; i < half && i < first_inside; ++i) {
        double s = 0.0;
        for (int k = 0, j = 2 * i + 1; k < m; ++k, j = prev_index(j, n)) s += g[k] * x[j];
        y[i] = s;
    }
    // Skipped when the wrapping loop has already produced all the outputs, as happens with n = 4
    // and m = 8. Otherwise i is the first interior output and the sums continue to the end without
    // an index leaving the signal.
    if (i < half) interior_sums<2, -1, 1, 1>(x + 2 * i + 1, g, 0, m, half - i, y + i);
}

// Transpose of downlo on a signal of 2n: n coefficients give 2n samples. Sample 2i takes the
// even-numbered taps and sample 2i + 1 the odd-numbered ones, both walking backwards from c[i].
void uplo(const double* c, int n, const double* h, int m, double* y) {
    // For odd m the even-numbered taps are one more: m = 5 gives 3 and 2. Every wrap bound below
    // therefore uses even_taps, which covers both sums.
    const int even_taps = (m + 1) / 2, odd_taps = m / 2;
    int i = 0;
    // The first even_taps - 1 positions reach below c[0] and wrap. With 8 taps these are i = 0, 1
    // and 2; from i = 3 on, c[i - 3] exists.
    for (; i < n && i < even_taps - 1; ++i) {
        double se = 0.0;
        for (int k = 0, j = i; k < even_taps; ++k, j = prev_index(j, n)) se += h[2 * k] * c[j];
        double so = 0.0;
        for (int k = 0, j = i; k < odd_taps; ++k, j = prev_index(j, n)) so += h[2 * k + 1] * c[j];
        y[2 * i] = se;
        y[2 * i + 1] = so;
    }
    if (i < n) {
        // The two calls fill interleaved outputs: taps 0, 2, 4, ... go to the even samples and
        // taps 1, 3, 5, ... to the odd ones.
        interior_sums<1, -1, 2, 2>(c + i, h, 0, even_taps, n - i, y + 2 * i);
        interior_sums<1, -1, 2, 2>(c + i, h, 1, odd_taps, n - i, y + 2 * i + 1);
    }
}

// Transpose of downhi, again n values to 2n. Because downhi centres on x[2i + 1], the
// even-numbered taps here feed the odd samples and the odd-numbered taps the even ones, the
// opposite of uplo.
void uphi(const double* d, int n, const double* g, int m, double* y) {
    const int even_taps = (m + 1) / 2, odd_taps = m / 2;
    // Positions t whose last tap, d[t + even_taps - 1], still exists. With n = 8 and 8 taps there
    // are 5, t = 0 to 4; t = 5 would need d[8] and wraps to d[0]. A filter with more even taps
    // than n leaves none.
    int inside = even_taps <= n ? n - even_taps + 1 : 0;
    if (inside > n) inside = n;
    interior_sums<1, 1, 2, 2>(d, g, 0, even_taps, inside, y + 1);
    interior_sums<1, 1, 2, 2>(d, g, 1, odd_taps, inside, y);
    for (int t = inside; t < n; ++t) {
        double so = 0.0;
        for (int k = 0, j = t; k < even_taps; ++k, j = next_index(j, n)) so += g[2 * k] * d[j];
        double se = 0.0;
        for (int k = 0, j = t; k < odd_taps; ++k, j = next_index(j, n)) se += g[2 * k + 1] * d[j];
        y[2 * t + 1] = so;
        y[2 * t] = se;
    }
}

void copydouble(const double* src, double* dst, int n) {
    for (int i = 0; i < n; ++i) dst[i] = src[i];
}
// Works element by element, so dst may be the same array as a or b; idpwt2 adds into one of its
// operands.
void adddouble(const double* a, const double* b, int n, double* dst) {
    for (int i = 0; i < n; ++i) dst[i] = a[i] + b[i];
}

// Needs n = 2^J. Each level splits the first b values of column into b / 2 low-pass values in
// front and b / 2 high-pass values behind, then goes on with the front half only. For J = 3 and L
// = 0 the details land at 4..7, then 2..3, then 1, and the last average at 0.
void dpwt(const double* x, int n, int L, int J, const double* g, const double* h, int m, double* column,
          double* scratch) {
    copydouble(x, column, n);
    int b = n;
    for (int j = J - 1; j >= L; --j) {
        // The filters cannot run in place, so the current averages are moved to scratch first.
        // scratch needs n values, its size at the first level.
        copydouble(column, scratch, b);
        downlo(scratch, b, h, m, column);
        downhi(scratch, b, g, m, column + b / 2);
        b /= 2;
    }
}

// Undoes dpwt from the coarsest level up. It starts from the 2^L averages; at each step the
// details of matching length b sit at coefficients + b, and the sum of both expansions is the next
// 2b averages.
void idpwt(const double* coefficients, int L, int J, const double* g, const double* h, int m, double* column,
           double* low, double* high) {
    int b = 1 << L;
    copydouble(coefficients, column, b);
    for (int j = L; j < J; ++j) {
        // low and high must each hold n values, since the last level writes 2b = n to them. Going
        // through them leaves column intact until uplo has finished reading it.
        uplo(column, b, h, m, low);
        uphi(coefficients + b, b, g, m, high);
        adddouble(low, high, 2 * b, column);
        b *= 2;
    }
}

// Gathers count values lying stride apart into a contiguous line; packdouble below is the reverse.
// The product is formed in long long so that it cannot overflow int for a large matrix.
void unpackdouble(const double* source, int count, int stride, int start, double* destination) {
    for (int k = 0; k < count; ++k) destination[k] = source[start + static_cast<long long>(k) * stride];
}
void packdouble(const double* source, int count, int stride, int start, double* destination) {
    for (int k = 0; k < count; ++k) destination[start + static_cast<long long>(k) * stride] = source[k];
}

// The image is stored by columns, n values each. Every level filters the columns of the leading b
// x b block, then its rows, and carries on with the b / 2 x b / 2 corner that is low-pass both
// ways. scratch holds three lines of n.
void dpwt2(const double* image, int n, int L, int J, const double* g, const double* h, int m, double* coefficients,
           double* scratch) {
    // The count is an int, so n * n must fit one, which limits the side to 46340.
    copydouble(image, coefficients, n * n);
    double *line = scratch, *low = scratch + n, *high = scratch + 2 * n;
    int b = n;
    for (int j = J - 1; j >= L; --j) {
        const int s = b / 2;
        for (int c = 0; c < b; ++c) {
            double* column = coefficients + static_cast<long long>(c) * n;
            copydouble(column, line, b);
            downlo(line, b, h, m, column);
            downhi(line, b, g, m, column + s);
        }
        // A row's values lie n apart, so each row is gathered into line, filtered into low and
        // high and scattered back: low-pass results to columns 0..s-1, high-pass ones to columns
        // s..b-1.
        for (int r = 0; r < b; ++r) {
            unpackdouble(coefficients, b, n, r, line);
            downlo(line, b, h, m, low);
            downhi(line, b, g, m, high);
            packdouble(low, s, n, r, coefficients);
            packdouble(high, s, n, r, coefficients + static_cast<long long>(s) * n);
        }
        b = s;
    }
}

// Runs dpwt2 backwards: levels from coarse to fine and, within a level, rows before columns.
// scratch holds four lines of n, one more than the forward transform, because both expansions of a
// row must exist before they are added.
void idpwt2(const double* coefficients, int n, int L, int J, const double* g, const double* h, int m, double* image,
            double* scratch) {
    copydouble(coefficients, image, n * n);
    double *sum = scratch, *low = scratch + n, *high = scratch + 2 * n, *spread = scratch + 3 * n;
    int b = 1 << L;
    for (int j = L; j < J; ++j) {
        const int t = 2 * b;
        // All t = 2b rows are expanded, not only the first b: the lower half holds the column
        // details, which were also split along the rows.
        for (int r = 0; r < t; ++r) {
            unpackdouble(image, b, n, r, low);
            unpackdouble(image + static_cast<long long>(b) * n, b, n, r, high);
            uplo(low, b, h, m, sum);
            uphi(high, b, g, m, spread);
            adddouble(sum, spread, t, sum);
            packdouble(sum, t, n, r, image);
        }
        // Here low and high hold the expansions, t values each, rather than the half rows of the
        // loop above. The column is overwritten only after both halves have been read.
        for (int c = 0; c < t; ++c) {
            double* column = image + static_cast<long long>(c) * n;
            uplo(column, b, h, m, low);
            uphi(column + b, b, g, m, high);
            adddouble(low, high, t, column);
        }
        b = t;
    }
}

}  // namespace reference

// ---- one level: LowpassDecimate plus HighpassDecimate of n = 2^J samples ------------------
// Arguments: J, path.
void BM_OneLevel(benchmark::State& state) {
    // Declared first, so the path is set before any kernel runs and restored last on return. It
    // reads argument 1, since argument 0 is J.
    const OnPath path(state, 1);
    const int n = 1 << state.range(0);
    const auto x = noise(n);
    const auto g = highpass();
    std::vector<double> lo(n / 2), hi(n / 2);
    for (auto _ : state) {
        periodic::downlo(x.data(), n, kDaubechies8.data(), kTaps, lo.data());
        periodic::downhi(x.data(), n, g.data(), kTaps, hi.data());
        // Makes the outputs count as used, so the compiler cannot drop the stores that are being
        // timed.
        benchmark::DoNotOptimize(lo.data());
        benchmark::DoNotOptimize(hi.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// J = 12 is the 4096-sample signal, once per path; a path this machine cannot run is reported as
// an error instead of a time.
BENCHMARK(BM_OneLevel)->Args({12, 0})->Args({12, 1})->Args({12, 2})->Unit(benchmark::kMicrosecond);

void BM_OneLevel_reference(benchmark::State& state) {
    const int n = 1 << state.range(0);
    const auto x = noise(n);
    const auto g = highpass();
    std::vector<double> lo(n / 2), hi(n / 2);
    for (auto _ : state) {
        reference::downlo(x.data(), n, kDaubechies8.data(), kTaps, lo.data());
        reference::downhi(x.data(), n, g.data(), kTaps, hi.data());
        benchmark::DoNotOptimize(lo.data());
        benchmark::DoNotOptimize(hi.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// The only argument is J: the scalar kernels are timed without forcing a path.
BENCHMARK(BM_OneLevel_reference)->Arg(12)->Unit(benchmark::kMicrosecond);

// One synthesis level, LowpassExpand plus HighpassExpand of n = 2^J coefficients each.
void BM_OneLevelExpand(benchmark::State& state) {
    const OnPath path(state, 1);
    const int n = 1 << state.range(0);
    // Both come from the same seed, so the two coefficient blocks hold equal values; the kernels'
    // work depends on their length only.
    const auto c = noise(n), d = noise(n);
    const auto g = highpass();
    std::vector<double> lo(2 * n), hi(2 * n);
    for (auto _ : state) {
        periodic::uplo(c.data(), n, kDaubechies8.data(), kTaps, lo.data());
        periodic::uphi(d.data(), n, g.data(), kTaps, hi.data());
        benchmark::DoNotOptimize(lo.data());
        benchmark::DoNotOptimize(hi.data());
    }
    // Counts output samples, 2n a round. With J = 11 that is 4096, the same as a round of
    // BM_OneLevel, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_OneLevelExpand)->Args({11, 2})->Unit(benchmark::kMicrosecond);

void BM_OneLevelExpand_reference(benchmark::State& state) {
    const int n = 1 << state.range(0);
    const auto c = noise(n), d = noise(n);
    const auto g = highpass();
    std::vector<double> lo(2 * n), hi(2 * n);
    for (auto _ : state) {
        reference::uplo(c.data(), n, kDaubechies8.data(), kTaps, lo.data());
        reference::uphi(d.data(), n, g.data(), kTaps, hi.data());
        benchmark::DoNotOptimize(lo.data());
        benchmark::DoNotOptimize(hi.data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_OneLevelExpand_reference)->Arg(11)->Unit(benchmark::kMicrosecond);

// ---- the 1-D transforms, n = 2^J, L = 0, on t threads (0: all) as the gateways call them --
void BM_CircDecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = 1 << J;
    // Set before column_slices is asked, so the scratch is sized under the same thread count as
    // the timed calls.
    parallel::set_threads(static_cast<int>(state.range(1)));
    const auto x = noise(n);
    const auto g = highpass();
    const int slices = periodic::column_slices(n, 1);
    // One slice is n doubles, and the slice count is handed to dpwt along with the buffer; the two
    // must agree.
    std::vector<double> y(n), scratch(static_cast<std::size_t>(n) * slices);
    for (auto _ : state) {
        periodic::dpwt(x.data(), n, 1, 0, J, g.data(), kDaubechies8.data(), kTaps, y.data(), scratch.data(), slices);
        benchmark::DoNotOptimize(y.data());
    }
    // The thread count outlives the benchmark function, so it goes back to the default for the
    // cases that follow.
    parallel::set_threads(0);
    state.SetItemsProcessed(state.iterations() * n);
}
// 2^20 at 1, 2, 4, 8 and all threads (the scaling table); around the split length (2^19) at 1, 2.
void signal_cases(benchmark::internal::Benchmark* b) {
    b->Args({14, 1});
    for (int t : {1, 2, 4, 8, 0}) b->Args({20, t});
    for (int J : {16, 18, 19}) {
        for (int t : {1, 2}) b->Args({J, t});
    }
    // Signals beyond the caches.
    for (int J : {22, 24}) {
        for (int t : {1, 2, 8}) b->Args({J, t});
    }
}
// Wall time, because the CPU time of the calling thread would leave out the work done on the
// pool's threads.
BENCHMARK(BM_CircDecompose)->Apply(signal_cases)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CircDecompose_reference(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = 1 << J;
    const auto x = noise(n);
    const auto g = highpass();
    std::vector<double> y(n), scratch(n);
    for (auto _ : state) {
        reference::dpwt(x.data(), n, 0, J, g.data(), kDaubechies8.data(), kTaps, y.data(), scratch.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CircDecompose_reference)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_CircRecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = 1 << J;
    parallel::set_threads(static_cast<int>(state.range(1)));
    const auto y = noise(n);
    const auto g = highpass();
    const int slices = periodic::column_slices(n, 1);
    // high takes its size from low, which works because the variables of one declaration are
    // initialized from left to right.
    std::vector<double> x(n), low(static_cast<std::size_t>(n) * slices), high(low.size());
    for (auto _ : state) {
        periodic::idpwt(y.data(), n, 1, 0, J, g.data(), kDaubechies8.data(), kTaps, x.data(), low.data(), high.data(),
                        slices);
        benchmark::DoNotOptimize(x.data());
    }
    parallel::set_threads(0);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CircRecompose)->Apply(signal_cases)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Columns of a matrix: k columns of 2^J values on t threads (0: all), the scratch slices as the
// gateways size them.
void BM_CircDecomposeColumns(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
    const int n = 1 << J;
    parallel::set_threads(static_cast<int>(state.range(2)));
    // The columns lie one after another, n values each; the cast keeps the size out of int
    // arithmetic.
    const auto x = noise(static_cast<std::size_t>(n) * k);
    const auto g = highpass();
    const int slices = periodic::column_slices(n, k);
    std::vector<double> y(x.size()), scratch(static_cast<std::size_t>(n) * slices);
    for (auto _ : state) {
        periodic::dpwt(x.data(), n, k, 0, J, g.data(), kDaubechies8.data(), kTaps, y.data(), scratch.data(), slices);
        benchmark::DoNotOptimize(y.data());
    }
    parallel::set_threads(0);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n) * k);
}
void BM_CircRecomposeColumns(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1));
    const int n = 1 << J;
    parallel::set_threads(static_cast<int>(state.range(2)));
    const auto y = noise(static_cast<std::size_t>(n) * k);
    const auto g = highpass();
    const int slices = periodic::column_slices(n, k);
    std::vector<double> x(y.size()), low(static_cast<std::size_t>(n) * slices), high(low.size());
    for (auto _ : state) {
        periodic::idpwt(y.data(), n, k, 0, J, g.data(), kDaubechies8.data(), kTaps, x.data(), low.data(), high.data(),
                        slices);
        benchmark::DoNotOptimize(x.data());
    }
    parallel::set_threads(0);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n) * k);
}
void column_cases(benchmark::internal::Benchmark* b) {
    // 2^20 values in 64 columns (the scaling table); around the split size (2^18 values) at 1, 2 threads.
    for (int t : {1, 2, 4, 8, 0}) b->Args({14, 64, t});
    // Total sizes are 2^17, 2^18, 2^18 and 2^19 values, so the split size is approached with both
    // short and long columns.
    for (int t : {1, 2}) {
        b->Args({10, 128, t});
        b->Args({10, 256, t});
        b->Args({12, 64, t});
        b->Args({12, 128, t});
    }
}
BENCHMARK(BM_CircDecomposeColumns)->Apply(column_cases)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CircRecomposeColumns)->Apply(column_cases)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CircRecompose_reference(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = 1 << J;
    const auto y = noise(n);
    const auto g = highpass();
    // A full n for each of low and high, though one level uses only 2b of them: the last level has
    // 2b = n.
    std::vector<double> x(n), low(n), high(n);
    for (auto _ : state) {
        reference::idpwt(y.data(), 0, J, g.data(), kDaubechies8.data(), kTaps, x.data(), low.data(), high.data());
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CircRecompose_reference)->Arg(20)->Unit(benchmark::kMillisecond);

// ---- the 2-D transforms, n x n with n = 2^J, L = 0, on t threads (0: all), the scratch
// slices as the gateways size them --------------------------------------------------------
void BM_CircDecompose2D(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = 1 << J;
    parallel::set_threads(static_cast<int>(state.range(1)));
    const auto image = noise(static_cast<size_t>(n) * n);
    const auto g = highpass();
    const int slices = periodic::image_slices(n);
    // Each slice is kImageScratchLines lines of n doubles. Size and slice count have to be changed
    // together, as dpwt2 is told only the count.
    std::vector<double> out(image.size()), scratch(periodic::kImageScratchLines * static_cast<size_t>(n) * slices);
    for (auto _ : state) {
        periodic::dpwt2(image.data(), n, n, 0, J, g.data(), kDaubechies8.data(), kTaps, out.data(), scratch.data(),
                        slices);
        benchmark::DoNotOptimize(out.data());
    }
    parallel::set_threads(0);
    // Multiplied from the left, starting with the 64-bit iteration count, so n * n is never formed
    // in int.
    state.SetItemsProcessed(state.iterations() * n * n);
}
// 2048^2 at 1, 2, 4, 8 and all threads (the scaling table); around the split side (512) at 1, 2.
void image_cases(benchmark::internal::Benchmark* b) {
    for (int t : {1, 2, 4, 8, 0}) b->Args({11, t});
    // Sides 256, 512 and 1024, one step to either side of the split.
    for (int J : {8, 9, 10}) {
        for (int t : {1, 2}) b->Args({J, t});
    }
}
BENCHMARK(BM_CircDecompose2D)->Apply(image_cases)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CircDecompose2D_reference(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = 1 << J;
    const auto image = noise(static_cast<size_t>(n) * n);
    const auto g = highpass();
    // Three lines of n, as reference::dpwt2 divides them into line, low and high.
    std::vector<double> out(image.size()), scratch(3 * static_cast<size_t>(n));
    for (auto _ : state) {
        reference::dpwt2(image.data(), n, 0, J, g.data(), kDaubechies8.data(), kTaps, out.data(), scratch.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
// Fixed at three iterations, so the library does not search for a count from the running time.
BENCHMARK(BM_CircDecompose2D_reference)->Arg(11)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CircRecompose2D(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = 1 << J;
    parallel::set_threads(static_cast<int>(state.range(1)));
    const auto coefficients = noise(static_cast<size_t>(n) * n);
    const auto g = highpass();
    const int slices = periodic::image_slices(n);
    std::vector<double> out(coefficients.size()),
        scratch(periodic::kImageScratchLines * static_cast<size_t>(n) * slices);
    for (auto _ : state) {
        periodic::idpwt2(coefficients.data(), n, n, 0, J, g.data(), kDaubechies8.data(), kTaps, out.data(),
                         scratch.data(), slices);
        benchmark::DoNotOptimize(out.data());
    }
    parallel::set_threads(0);
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_CircRecompose2D)->Apply(image_cases)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CircRecompose2D_reference(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = 1 << J;
    const auto coefficients = noise(static_cast<size_t>(n) * n);
    const auto g = highpass();
    // Four lines here, since reference::idpwt2 also needs one for the high-pass expansion.
    std::vector<double> out(coefficients.size()), scratch(4 * static_cast<size_t>(n));
    for (auto _ : state) {
        reference::idpwt2(coefficients.data(), n, 0, J, g.data(), kDaubechies8.data(), kTaps, out.data(),
                          scratch.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_CircRecompose2D_reference)->Arg(11)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the floors ----------------------------------------------------------------------------
// One streaming pass: count doubles read and count written, to a fresh output each time as
// a caller's output would be.
void BM_StreamFloor(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    const auto x = noise(count);
    std::vector<double> y(count);
    for (auto _ : state) {
        std::memcpy(y.data(), x.data(), count * sizeof(double));
        benchmark::DoNotOptimize(y.data());
    }
    // Sixteen bytes for each double: eight read and eight written.
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(count) * 16);
}
// The two lengths match the transforms above: 2^20 is the long signal and 2^22 the 2048 x 2048
// image.
BENCHMARK(BM_StreamFloor)->Arg(1 << 20)->Arg(1 << 22)->Unit(benchmark::kMillisecond);

// The same pass shared over t threads (0: all), each copying its own range: the floor of the
// threaded transforms.
void BM_StreamFloorThreads(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    parallel::set_threads(static_cast<int>(state.range(1)));
    const auto x = noise(count);
    std::vector<double> y(count);
    constexpr long kBlock = 1 << 14;
    // Rounded up so that a partial last block is still copied. 2^20 doubles make 64 blocks of
    // 16384, and 2^22 make 256.
    const long blocks = static_cast<long>((count + kBlock - 1) / kBlock);
    for (auto _ : state) {
        parallel::for_ranges(blocks, 1, [&](long first, long end) {
            const size_t a = static_cast<size_t>(first) * kBlock;
            // Clamps the last block to the end of the data. A count of 20000 gives two blocks, the
            // second covering 16384 to 19999. The ranges do not overlap, so the copies need no
            // locking.
            const size_t b = std::min(count, static_cast<size_t>(end) * kBlock);
            std::memcpy(y.data() + a, x.data() + a, (b - a) * sizeof(double));
        });
        benchmark::DoNotOptimize(y.data());
    }
    parallel::set_threads(0);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(count) * 16);
}
BENCHMARK(BM_StreamFloorThreads)
    ->Args({1 << 20, 1})
    ->Args({1 << 20, 8})
    ->Args({1 << 20, 0})
    ->Args({1 << 22, 1})
    ->Args({1 << 22, 8})
    ->Args({1 << 22, 0})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Multiply-adds (a product added to a running sum, unfused) at the vector path's peak: eight
// independent sums, enough to hide the adder's latency, of eight distinct products a round
// (the asm statement makes the factors new values each round). Items: multiply-adds.
template <int W>
CASCADE_INLINE double peak_body(double a, long long rounds) {
    using V = simd::vec<W>;
    // Each sum depends only on its own value from the round before, so the eight additions of a
    // round can overlap in the pipeline.
    V s[8];
    for (V& v : s) v = simd::splat<W>(0.0);
    // Four factors times the two constants below give the eight distinct products. For a = 0.5 the
    // factors are 0.5, 1.5, 2.5 and 3.5.
    V v0 = simd::splat<W>(a), v1 = v0 + 1.0, v2 = v0 + 2.0, v3 = v0 + 3.0;
    const V d0 = simd::splat<W>(0.25), d1 = simd::splat<W>(0.125);
    for (long long r = 0; r < rounds; ++r) {
        // Emits no instruction, but the read-write operands make the compiler assume that the
        // factors changed. Without it the products would be constant over the loop and could be
        // computed once in front of it, leaving only additions to time.
        __asm__ volatile("" : "+v"(v0), "+v"(v1), "+v"(v2), "+v"(v3));
        s[0] += v0 * d0;
        s[1] += v1 * d0;
        s[2] += v2 * d0;
        s[3] += v3 * d0;
        s[4] += v0 * d1;
        s[5] += v1 * d1;
        s[6] += v2 * d1;
        s[7] += v3 * d1;
    }
    // Folds all sums and lanes into the returned value, so that none of them is dead code. For a =
    // 0.5 each lane gains 8 * 0.375 = 3 a round, which gives 3 * rounds * W in all.
    V t = s[0];
    for (int i = 1; i < 8; ++i) t += s[i];
    double out = 0.0;
    for (int l = 0; l < W; ++l) out += t[l];
    return out;
}
// Wraps peak_body in a function without the width parameter, which is how the benchmark below
// calls it after forcing a path.
CASCADE_DISPATCH(double, peak_multiply_add, peak_body, (double a, long long rounds), (a, rounds))

void BM_PeakMultiplyAdd(benchmark::State& state) {
    const OnPath path(state, 0);
    // Doubles per vector on the forced path: 2, 4 and 8 for arguments 0, 1 and 2. It must follow
    // the width that path runs with, or the reported rate is off by that factor.
    const int lanes = 2 << state.range(0);
    const long long rounds = 1 << 16;
    for (auto _ : state) benchmark::DoNotOptimize(peak_multiply_add(0.5, rounds));
    // Eight multiply-adds per lane and round: on path 1, 65536 * 8 * 4 = 2097152 for each
    // iteration.
    state.SetItemsProcessed(state.iterations() * rounds * 8 * lanes);
}
BENCHMARK(BM_PeakMultiplyAdd)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
