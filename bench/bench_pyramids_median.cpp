// Median-interpolating pyramid pair at triadic sizes 3^7 .. 3^13, coarsest level 1,
// quadratic prediction; the median and point-value refinements of a whole sequence; and
// the block medians alone (every merge pass of the signal on one thread, as the pyramid
// would run them all) beside one full sort of the signal with std::sort.
// The pyramids and refinements run on 1, 2, 4, 8 and all threads (the second argument; 0 =
// all the CPUs the process may use): the times are wall-clock, so the speed-up of t threads
// is the 1-thread time over the t-thread time of the same size, in the same run.
// The forward transform reads the signal and takes the gateway's work array of n for every
// other merge pass, as the gateway calls it. The counters give the heap the kernel takes for
// its work arrays, the gateway's work array and the coefficient vector, in MiB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "kernels/parallel/pool.h"
#include "kernels/pyramids/average.h"
#include "kernels/pyramids/median.h"
#include "kernels/pyramids/median_sort.h"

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

// Runs the case on the threads its second argument asks for, and returns to the
// environment's count afterwards. The pool is first given all its threads, as any large call
// leaves it: a call then pays for waking the idle ones whatever the count it runs on.
class Threads {
public:
    explicit Threads(benchmark::State& state) {
        static const bool filled = [] {
            parallel::set_threads(parallel::available_cpus());
            parallel::for_ranges(parallel::available_cpus(), 1, [](long, long) {});
            return true;
        }();
        (void)filled;
        const int t = static_cast<int>(state.range(1));
        parallel::set_threads(t > 0 ? t : parallel::available_cpus());
        state.counters["threads"] = parallel::threads();
    }
    ~Threads() { parallel::set_threads(0); }
};

const std::vector<int64_t> kThreadCounts = {1, 2, 4, 8, 0};

void sizes_and_threads(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({benchmark::CreateDenseRange(7, 13, 1), kThreadCounts})->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BM_BlockMedianDecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = pyramids::pow3(J);
    const auto x = noise(n);
    std::vector<double> work(n), WC(2 * static_cast<size_t>(n), 0.0);
    const Threads threads(state);
    for (auto _ : state) {
        pyramids::fwtmed(x.data(), work.data(), 1, 2, WC.data(), n, J);
        benchmark::DoNotOptimize(WC.data());
    }
    // Level arrays of n/3 and n/9 values and the merge passes' second array of n.
    report(state, n, n / 3 + n / 9 + n);
    state.counters["gateway_work_MiB"] = mib(n);
}
BENCHMARK(BM_BlockMedianDecompose)->Apply(sizes_and_threads);

// The same with one NaN in the signal, which makes every level merge (no selection).
void BM_BlockMedianDecomposeWithNaN(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = pyramids::pow3(J);
    auto x = noise(n);
    x[n / 2] = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> work(n), WC(2 * static_cast<size_t>(n), 0.0);
    const Threads threads(state);
    for (auto _ : state) {
        pyramids::fwtmed(x.data(), work.data(), 1, 2, WC.data(), n, J);
        benchmark::DoNotOptimize(WC.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BlockMedianDecomposeWithNaN)
    ->ArgsProduct({{12}, kThreadCounts})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_BlockMedianRecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = pyramids::pow3(J);
    std::vector<double> WC(2 * static_cast<size_t>(n), 0.0);
    auto x = noise(n);
    pyramids::fwtmed(x.data(), 1, 2, WC.data(), n, J);
    std::vector<double> y(n);
    const Threads threads(state);
    for (auto _ : state) {
        pyramids::iwtmed(WC.data(), 1, 2, y.data(), n, J);
        benchmark::DoNotOptimize(y.data());
    }
    report(state, n, n / 3 + n / 9);
}
BENCHMARK(BM_BlockMedianRecompose)->Apply(sizes_and_threads);

void BM_NonlinearSubdivide(benchmark::State& state) {
    const int n = pyramids::pow3(static_cast<int>(state.range(0)));
    const auto v = noise(n);
    std::vector<double> f(3 * static_cast<size_t>(n));
    const Threads threads(state);
    for (auto _ : state) {
        pyramids::NonlinearSubdivide(v.data(), f.data(), n, 2);
        benchmark::DoNotOptimize(f.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["out_MiB"] = mib(3.0 * n);
}
BENCHMARK(BM_NonlinearSubdivide)->Apply(sizes_and_threads);

void BM_LinearSubdivide(benchmark::State& state) {
    const int n = pyramids::pow3(static_cast<int>(state.range(0)));
    const auto v = noise(n);
    std::vector<double> f(3 * static_cast<size_t>(n));
    const Threads threads(state);
    for (auto _ : state) {
        pyramids::LinearSubdivide(v.data(), f.data(), n, 2);
        benchmark::DoNotOptimize(f.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LinearSubdivide)->Apply(sizes_and_threads);

// The merge passes j = J .. 2, each over the whole signal, that give the medians of levels
// J-1 .. 1 (the pyramid merges only the first of them and selects the rest).
void BM_BlockMedianPasses(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = pyramids::pow3(J);
    const auto x = noise(n);
    std::vector<double> sorted(n), spare(n);
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), sorted.begin());
        for (int j = J; j >= 2; --j) {
            pyramids::merge_pass(sorted.data(), spare.data(), n, pyramids::pow3(J - j));
            sorted.swap(spare);
        }
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BlockMedianPasses)->Arg(12)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_StdSort)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
