// The pool's own cost: handing a job to its threads and waiting for them, with bodies of a
// known length, so what is timed beyond it is the hand-off. One job alone (the pool idle before it), and
// twenty jobs back to back as the levels of a transform run them. Argument: the thread count,
// 0 for all the CPUs the process may use.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernels/parallel/pool.h"

namespace {

class Threads {
public:
    explicit Threads(benchmark::State& state) {
        const int t = static_cast<int>(state.range(0));
        parallel::set_threads(t > 0 ? t : parallel::available_cpus());
        state.counters["threads"] = parallel::threads();
    }
    ~Threads() { parallel::set_threads(0); }
};

std::atomic<long> sink{0};

// One job of one piece per thread, each piece 20 us of spinning: the time over 20 us is the
// hand-off and the wait.
void one_job() {
    const int t = parallel::threads();
    parallel::for_ranges(t, 1, [](long b, long e) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
        while (std::chrono::steady_clock::now() < until) {
        }
        sink.fetch_add(e - b, std::memory_order_relaxed);
    });
}

void BM_PoolJobsBackToBack(benchmark::State& state) {
    const Threads threads(state);
    one_job();  // the threads exist before the timing
    for (auto _ : state)
        for (int level = 0; level < 20; ++level) one_job();
    state.counters["per_job_us"] = benchmark::Counter(20.0 * state.iterations() * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The pool idle for a while before each job: its threads have gone to sleep.
void BM_PoolJobAfterIdle(benchmark::State& state) {
    const Threads threads(state);
    one_job();
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state.ResumeTiming();
        one_job();
    }
}

}  // namespace

BENCHMARK(BM_PoolJobsBackToBack)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->UseRealTime();
BENCHMARK(BM_PoolJobAfterIdle)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->UseRealTime()->Iterations(200);
