// Average-interpolating pyramid pair at triadic sizes 3^7 .. 3^13, coarsest level 1,
// quadratic prediction. The counters give the heap the kernel takes for its work arrays
// and the size of the coefficient vector, in MiB.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "kernels/pyramids/average.h"

namespace {

std::vector<double> noise(size_t n) {
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = uniform(generator);
    return v;
}

constexpr double kMiB = 1024.0 * 1024.0;

// The two level arrays of n/3 and n/9 values (none below level 2).
double work_mib(int n) { return sizeof(double) * (n / 3 + n / 9) / kMiB; }

void report(benchmark::State& state, int n) {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["work_MiB"] = work_mib(n);
    state.counters["WC_MiB"] = sizeof(double) * 2.0 * n / kMiB;
}

void BM_BlockMeanDecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = pyramids::pow3(J);
    const auto x = noise(n);
    std::vector<double> WC(2 * static_cast<size_t>(n), 0.0);
    for (auto _ : state) {
        pyramids::fwtave(x.data(), 1, 2, WC.data(), n, J);
        benchmark::DoNotOptimize(WC.data());
    }
    report(state, n);
}
BENCHMARK(BM_BlockMeanDecompose)->DenseRange(7, 13)->Unit(benchmark::kMillisecond);

void BM_BlockMeanRecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = pyramids::pow3(J);
    std::vector<double> WC(2 * static_cast<size_t>(n), 0.0);
    pyramids::fwtave(noise(n).data(), 1, 2, WC.data(), n, J);
    std::vector<double> y(n);
    for (auto _ : state) {
        pyramids::iwtave(WC.data(), 1, 2, y.data(), n, J);
        benchmark::DoNotOptimize(y.data());
    }
    report(state, n);
}
BENCHMARK(BM_BlockMeanRecompose)->DenseRange(7, 13)->Unit(benchmark::kMillisecond);

}  // namespace
