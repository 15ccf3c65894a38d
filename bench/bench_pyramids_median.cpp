// Median-interpolating pyramid pair at the sizes of long triadic signals, coarsest level 1,
// quadratic prediction; the median refinement of a whole sequence; and the block medians
// alone (one merge pass per level) beside one full sort of the signal with std::sort.
// The forward transform sorts its signal in place, so every iteration first copies the
// signal into the sort array, as the gateway does. The counters give the heap the kernel
// takes for its work arrays, the gateway's sort copy and the coefficient vector, in MiB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kernels/pyramids/average.h"
#include "kernels/pyramids/median.h"

namespace {

std::vector<double> noise(size_t n) {
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = uniform(generator);
    return v;
}

constexpr double kMiB = 1024.0 * 1024.0;

double mib(double doubles) { return sizeof(double) * doubles / kMiB; }

void report(benchmark::State& state, int n, double work_doubles) {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["work_MiB"] = mib(work_doubles);
    state.counters["WC_MiB"] = mib(2.0 * n);
}

void BM_BlockMedianDecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = pyramids::pow3(J);
    const auto x = noise(n);
    std::vector<double> sorted(n), WC(2 * static_cast<size_t>(n), 0.0);
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), sorted.begin());
        pyramids::fwtmed(sorted.data(), 1, 2, WC.data(), n, J);
        benchmark::DoNotOptimize(WC.data());
    }
    // Level arrays of n/3 and n/9 values and the merge passes' second array of n.
    report(state, n, n / 3 + n / 9 + n);
    state.counters["sort_copy_MiB"] = mib(n);
}
BENCHMARK(BM_BlockMedianDecompose)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

void BM_BlockMedianRecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = pyramids::pow3(J);
    std::vector<double> WC(2 * static_cast<size_t>(n), 0.0);
    auto x = noise(n);
    pyramids::fwtmed(x.data(), 1, 2, WC.data(), n, J);
    std::vector<double> y(n);
    for (auto _ : state) {
        pyramids::iwtmed(WC.data(), 1, 2, y.data(), n, J);
        benchmark::DoNotOptimize(y.data());
    }
    report(state, n, n / 3 + n / 9);
}
BENCHMARK(BM_BlockMedianRecompose)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

void BM_NonlinearSubdivide(benchmark::State& state) {
    const int n = pyramids::pow3(static_cast<int>(state.range(0)));
    const auto v = noise(n);
    std::vector<double> f(3 * static_cast<size_t>(n));
    for (auto _ : state) {
        pyramids::NonlinearSubdivide(v.data(), f.data(), n, 2);
        benchmark::DoNotOptimize(f.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["out_MiB"] = mib(3.0 * n);
}
BENCHMARK(BM_NonlinearSubdivide)->Arg(13)->Unit(benchmark::kMillisecond);

void BM_LinearSubdivide(benchmark::State& state) {
    const int n = pyramids::pow3(static_cast<int>(state.range(0)));
    const auto v = noise(n);
    std::vector<double> f(3 * static_cast<size_t>(n));
    for (auto _ : state) {
        pyramids::LinearSubdivide(v.data(), f.data(), n, 2);
        benchmark::DoNotOptimize(f.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LinearSubdivide)->Arg(13)->Unit(benchmark::kMillisecond);

// The merge passes j = J .. 2 that give the medians of levels J-1 .. 1.
void BM_BlockMedianPasses(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = pyramids::pow3(J);
    const auto x = noise(n);
    std::vector<double> sorted(n);
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), sorted.begin());
        for (int j = J; j >= 2; --j) pyramids::TriMergeSort(sorted.data(), j, J);
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BlockMedianPasses)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

// Peer: one full sort of the signal.
void BM_StdSort(benchmark::State& state) {
    const int n = pyramids::pow3(static_cast<int>(state.range(0)));
    const auto x = noise(n);
    std::vector<double> sorted(n);
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), sorted.begin());
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdSort)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

}  // namespace
