// Cosine packet table and synthesis at a long signal with a fine tree (n = 2^16, D = 6) and
// a very long one with a shallow tree (n = 2^20, D = 4). Both are dominated by the DCT-IV
// of every block at every level; the "blocks only" cases time those DCT-IVs alone, and the
// FFTW case, when FFTW is there, the same block transforms by FFTW's own DCT-IV.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "kernels/cosine_packets/local_cosine.h"
#include "kernels/trig/dct4.h"

#if CASCADE_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

std::vector<double> noise(size_t n) {
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = uniform(generator);
    return v;
}

void report(benchmark::State& state, int n, int D) {
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n) * (D + 1));
    state.counters["n"] = n;
    state.counters["D"] = D;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({16, 6})->Args({20, 4})->Unit(benchmark::kMillisecond);
}

void BM_LocalCosineTree(benchmark::State& state) {
    const int n = 1 << state.range(0), D = static_cast<int>(state.range(1));
    const auto x = noise(n);
    std::vector<double> T(static_cast<size_t>(n) * (D + 1)), s(13 * static_cast<size_t>(n));
    double* w = s.data();
    for (auto _ : state) {
        cosine_packets::LocalCosineTree(x.data(), T.data(), w, w + 8 * n, w + 9 * n, w + 10 * n,
                                        w + 11 * n, D, n);
        benchmark::DoNotOptimize(T.data());
    }
    report(state, n, D);
}
BENCHMARK(BM_LocalCosineTree)->Apply(sizes);

void BM_LocalCosineRebuild(benchmark::State& state) {
    const int n = 1 << state.range(0), D = static_cast<int>(state.range(1));
    const auto T = noise(static_cast<size_t>(n) * (D + 1));
    std::vector<double> out(n), s(14 * static_cast<size_t>(n));
    double* b = s.data();
    for (auto _ : state) {
        cosine_packets::cpsynthesis(T.data(), n, D, out.data(), b, b + n, b + 2 * n, b + 3 * n,
                                    b + 4 * n, b + 5 * n, b + 6 * n);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, n, D);
}
BENCHMARK(BM_LocalCosineRebuild)->Apply(sizes);

// The DCT-IVs of one table with nothing around them: the floor under both kernels.
void BM_LocalCosineBlocksOnly(benchmark::State& state) {
    const int n = 1 << state.range(0), D = static_cast<int>(state.range(1));
    const auto x = noise(n);
    std::vector<double> T(static_cast<size_t>(n) * (D + 1)), w(8 * static_cast<size_t>(n));
    for (auto _ : state) {
        for (int d = D; d >= 0; --d) {
            const int len = n >> d;
            for (int b = 0; b < (1 << d); ++b)
                trig::CosineTransform4(x.data() + b * len, T.data() + static_cast<size_t>(d) * n + b * len,
                                       w.data(), len);
        }
        benchmark::DoNotOptimize(T.data());
    }
    report(state, n, D);
}
BENCHMARK(BM_LocalCosineBlocksOnly)->Apply(sizes);

#if CASCADE_HAVE_FFTW
// The same block transforms by FFTW's DCT-IV (REDFT11, unnormalised), one plan per level.
void BM_LocalCosineBlocksFftw(benchmark::State& state) {
    const int n = 1 << state.range(0), D = static_cast<int>(state.range(1));
    auto x = noise(n);
    std::vector<double> T(static_cast<size_t>(n) * (D + 1));
    std::vector<fftw_plan> plans;
    for (int d = D; d >= 0; --d) {
        const int len = n >> d;
        fftw_r2r_kind kind = FFTW_REDFT11;
        plans.push_back(fftw_plan_many_r2r(1, &len, 1 << d, x.data(), nullptr, 1, len,
                                           T.data() + static_cast<size_t>(d) * n, nullptr, 1, len,
                                           &kind, FFTW_ESTIMATE));
    }
    for (auto _ : state) {
        for (fftw_plan p : plans) fftw_execute(p);
        benchmark::DoNotOptimize(T.data());
    }
    for (fftw_plan p : plans) fftw_destroy_plan(p);
    report(state, n, D);
}
BENCHMARK(BM_LocalCosineBlocksFftw)->Apply(sizes);
#endif

}  // namespace
