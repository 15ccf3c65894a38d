// Shift tables and packet tables at the sizes the issue names, with 8 taps. Beside each
// kernel runs the same computation in its plain step order (every block copied aside,
// shifts and sums as separate passes), to show what the direct paths save. The counters
// give the memory each call holds: the table grows as n * (D + 1).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

#include "kernels/packets/packets.h"
#include "kernels/periodic/filters.h"
#include "kernels/stationary/stationary.h"

namespace {

using Vec = std::vector<double>;

const Vec kDaubechies8 = {0.2303778133088964,  0.7148465705529154, 0.6308807679298587, -0.0279837694168599,
                          -0.1870348117190931, 0.0308413818355607, 0.0328830116668852, -0.0105974017850690};

Vec noise(std::size_t n) {
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Vec v(n);
    for (double& x : v) x = uniform(generator);
    return v;
}

Vec highpass() {
    Vec g(kDaubechies8.size());
    periodic::mirrorfilt(kDaubechies8.data(), g.data(), static_cast<int>(g.size()));
    return g;
}

constexpr int kTaps = 8;
constexpr double kMiB = 1024.0 * 1024.0;

// Memory a gateway call holds at its peak, besides the caller's input: the output, the
// scratch matrix and the high-pass vector.
void report_memory(benchmark::State& state, long long n, int D, int scratch_columns, long long output) {
    state.counters["table_MiB"] = static_cast<double>(n) * (D + 1) * sizeof(double) / kMiB;
    state.counters["scratch_MiB"] = static_cast<double>(n) * scratch_columns * sizeof(double) / kMiB;
    state.counters["peak_MiB"] =
        static_cast<double>(output + n * scratch_columns + kTaps) * sizeof(double) / kMiB;
    state.SetItemsProcessed(state.iterations() * n);
}

// ---- the plain step order, for comparison ------------------------------------------------

void tiwt_step_by_step(const double* x, int n, int D, const double* g, const double* h, int m, double* table,
                       double* s) {
    periodic::copydouble(x, table, n);
    for (int i = 0; i < D; ++i) {
        const int b = n >> i, e = b / 2;
        double* detail = table + static_cast<std::ptrdiff_t>(i + 1) * n;
        for (int j = 0; j < (1 << i); ++j) {
            periodic::copydouble(table + j * b, s, b);
            stationary::rshift(s, s + n, b);
            periodic::downhi(s, b, g, m, s + 2 * n);
            periodic::downhi(s + n, b, g, m, s + 3 * n);
            periodic::downlo(s, b, h, m, s + 4 * n);
            periodic::downlo(s + n, b, h, m, s + 5 * n);
            periodic::copydouble(s + 2 * n, detail + j * b, e);
            periodic::copydouble(s + 3 * n, detail + j * b + e, e);
            periodic::copydouble(s + 4 * n, table + j * b, e);
            periodic::copydouble(s + 5 * n, table + j * b + e, e);
        }
    }
}

void tiwtsynthesis_step_by_step(double* x, int n, int D, const double* g, const double* h, int m,
                                const double* table, double* s) {
    periodic::copydouble(table, x, n);
    for (int d = D; d >= 1; --d) {
        const int c = n >> (d - 1), f = c / 2;
        const double* detail = table + static_cast<std::ptrdiff_t>(d) * n;
        for (int j = 0; j < (1 << (d - 1)); ++j) {
            double* P = x + j * c;
            periodic::copydouble(detail + j * c, s + 2 * n, f);
            periodic::copydouble(detail + j * c + f, s + 3 * n, f);
            periodic::copydouble(P, s + 4 * n, f);
            periodic::copydouble(P + f, s + 5 * n, f);
            periodic::uplo(s + 4 * n, f, h, m, s + n);
            periodic::copydouble(s + n, P, c);
            periodic::uplo(s + 5 * n, f, h, m, s + n);
            stationary::lshift(s + n, s, c);
            periodic::copyadd(s, P, c);
            periodic::uphi(s + 2 * n, f, g, m, s + n);
            periodic::copyadd(s + n, P, c);
            periodic::uphi(s + 3 * n, f, g, m, s + n);
            stationary::lshift(s + n, s, c);
            periodic::copyadd(s, P, c);
            stationary::half(P, c);
        }
    }
}

void wpd_step_by_step(const double* x, int n, int D, const double* g, const double* h, int m, double* table,
                      double* s) {
    periodic::copydouble(x, table, n);
    for (int d = 1; d <= D; ++d) {
        const int b = n >> (d - 1), e = b / 2;
        const double* parents = table + static_cast<std::ptrdiff_t>(d - 1) * n;
        double* children = table + static_cast<std::ptrdiff_t>(d) * n;
        for (int j = 0; j < (1 << (d - 1)); ++j) {
            const int f = j % 2;
            periodic::copydouble(parents + j * b, s, b);
            periodic::downlo(s, b, h, m, s + n);
            periodic::downhi(s, b, g, m, s + 2 * n);
            periodic::copydouble(s + n, children + (2 * j + f) * e, e);
            periodic::copydouble(s + 2 * n, children + (2 * j + 1 - f) * e, e);
        }
    }
}

void wpsynthesis_step_by_step(double* x, int n, int D, const double* g, const double* h, int m,
                              const double* table, double* s) {
    periodic::copydouble(table + static_cast<std::ptrdiff_t>(D) * n, x, n);
    for (int k = D - 1; k >= 0; --k) {
        const int b = n >> k, e = b / 2;
        const double* own = table + static_cast<std::ptrdiff_t>(k) * n;
        for (int j = 0; j < (1 << k); ++j) {
            const int f = j % 2;
            periodic::copydouble(own + j * b, s, b);
            periodic::uplo(x + (2 * j + f) * e, e, h, m, s + n);
            periodic::uphi(x + (2 * j + 1 - f) * e, e, g, m, s + 2 * n);
            periodic::copyadd(s + n, s, b);
            periodic::copyadd(s + 2 * n, s, b);
            periodic::copydouble(s, x + j * b, b);
        }
    }
}

// ---- the benchmarks ------------------------------------------------------------------------

using Table = void (*)(const double*, int, int, const double*, const double*, int, double*, double*);
using Rebuild = void (*)(double*, int, int, const double*, const double*, int, const double*, double*);

void run_table(benchmark::State& state, Table kernel, int scratch_columns) {
    const int n = 1 << state.range(0);
    const int D = static_cast<int>(state.range(1));
    const Vec x = noise(n), g = highpass();
    Vec table(static_cast<std::size_t>(n) * (D + 1)), scratch(static_cast<std::size_t>(n) * scratch_columns);
    for (auto _ : state) {
        kernel(x.data(), n, D, g.data(), kDaubechies8.data(), kTaps, table.data(), scratch.data());
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
    report_memory(state, n, D, scratch_columns, static_cast<long long>(n) * (D + 1));
}

void run_rebuild(benchmark::State& state, Rebuild kernel, int scratch_columns) {
    const int n = 1 << state.range(0);
    const int D = static_cast<int>(state.range(1));
    const Vec table = noise(static_cast<std::size_t>(n) * (D + 1)), g = highpass();
    Vec x(n), scratch(static_cast<std::size_t>(n) * scratch_columns);
    for (auto _ : state) {
        kernel(x.data(), n, D, g.data(), kDaubechies8.data(), kTaps, table.data(), scratch.data());
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    report_memory(state, n, D, scratch_columns, n);
}

void BM_StationaryDecompose(benchmark::State& s) { run_table(s, stationary::tiwt, 6); }
void BM_StationaryDecompose_StepByStep(benchmark::State& s) { run_table(s, tiwt_step_by_step, 6); }
void BM_StationaryRecompose(benchmark::State& s) { run_rebuild(s, stationary::tiwtsynthesis, 6); }
void BM_StationaryRecompose_StepByStep(benchmark::State& s) { run_rebuild(s, tiwtsynthesis_step_by_step, 6); }
void BM_SubbandTree(benchmark::State& s) { run_table(s, packets::wpd, 4); }
void BM_SubbandTree_StepByStep(benchmark::State& s) { run_table(s, wpd_step_by_step, 4); }
void BM_SubbandRebuild(benchmark::State& s) { run_rebuild(s, packets::wpsynthesis, 3); }
void BM_SubbandRebuild_StepByStep(benchmark::State& s) { run_rebuild(s, wpsynthesis_step_by_step, 3); }

BENCHMARK(BM_StationaryDecompose)->Args({16, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationaryDecompose_StepByStep)->Args({16, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationaryRecompose)->Args({16, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StationaryRecompose_StepByStep)->Args({16, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubbandTree)->Args({18, 8})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubbandTree_StepByStep)->Args({18, 8})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubbandRebuild)->Args({18, 8})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubbandRebuild_StepByStep)->Args({18, 8})->Unit(benchmark::kMillisecond);

}  // namespace
