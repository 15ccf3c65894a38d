// Average-interpolating pyramid pair at triadic sizes 3^7 .. 3^13, coarsest level 1,
// quadratic prediction, on 1, 2, 4, 8 and all threads (the second argument; 0 = all the CPUs
// the process may use): the times are wall-clock, so the speed-up of t threads is the
// 1-thread time over the t-thread time of the same size, in the same run. The counters give
// the heap the kernel takes for its work arrays and the size of the coefficient vector, in
// MiB.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "kernels/parallel/pool.h"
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

void sizes_and_threads(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({benchmark::CreateDenseRange(7, 13, 1), {1, 2, 4, 8, 0}})->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BM_BlockMeanDecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = pyramids::pow3(J);
    const auto x = noise(n);
    std::vector<double> WC(2 * static_cast<size_t>(n), 0.0);
    const Threads threads(state);
    for (auto _ : state) {
        pyramids::fwtave(x.data(), 1, 2, WC.data(), n, J);
        benchmark::DoNotOptimize(WC.data());
    }
    report(state, n);
}
BENCHMARK(BM_BlockMeanDecompose)->Apply(sizes_and_threads);

void BM_BlockMeanRecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = pyramids::pow3(J);
    std::vector<double> WC(2 * static_cast<size_t>(n), 0.0);
    pyramids::fwtave(noise(n).data(), 1, 2, WC.data(), n, J);
    std::vector<double> y(n);
    const Threads threads(state);
    for (auto _ : state) {
        pyramids::iwtave(WC.data(), 1, 2, y.data(), n, J);
        benchmark::DoNotOptimize(y.data());
    }
    report(state, n);
}
BENCHMARK(BM_BlockMeanRecompose)->Apply(sizes_and_threads);

}  // namespace
