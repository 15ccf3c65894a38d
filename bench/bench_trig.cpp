// The five trigonometric transforms at n = 2^10, 2^14, 2^18 and 2^20 and, when FFTW is
// there, FFTW's r2r transforms for the same work beside them (planned once with
// FFTW_MEASURE outside the timing, single-threaded, plus the pass that makes the output
// orthonormal). Each size runs FFTW first, then ours twice, each reporting the counter
// "ours/FFTW", the ratio of its time per transform to FFTW's just before:
//  - BM_Ours, the kernel with its tables kept between calls;
//  - BM_Plugin, the call a plug-in makes: a fresh zero-filled output and scratch from the
//    heap every call, the signal copied in, the tables the plug-in keeps (or builds), the
//    kernel. Its counter is the plug-in's ratio to FFTW's kernel.
// Both sides read the input and write a separate output.
//
// The file also builds against the sources before tables were kept (the older kernels and
// work areas), so that the same benchmarks time both in alternating runs.
//
// The third argument is the number of threads (1, 2, 4, 8, 0 = all the process may use), for
// ours through the pool and for FFTW through its threads library (fftw_plan_with_nthreads with
// the same count), so that the scaling table can be read off one run: the counter "speed-up"
// is the time at one thread over the time at this count, same kernel, same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <random>
#include <utility>
#include <vector>

#include "kernels/parallel/pool.h"
#include "kernels/trig/dct.h"
#include "kernels/trig/dct4.h"

#if __has_include("kernels/trig/kept_tables.h")
#define CASCADE_KEPT_TABLES 1
#endif

#if defined(CASCADE_HAVE_FFTW)
#include <fftw3.h>
#endif

namespace {

enum Transform { kDct2, kDct3, kDst2, kDst3, kDct4 };
const char* const kNames[] = {"CosineTransform2", "CosineTransform3", "SineTransform2", "SineTransform3",
                              "CosineTransform4"};

std::vector<double> noise(size_t n) {
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = uniform(generator);
    return v;
}

// Seconds per transform of the last FFTW run, by (transform, log2 n, threads).
using Key = std::pair<int, std::pair<int, int>>;
std::map<Key, double>& fftw_seconds() {
    static std::map<Key, double> seconds;
    return seconds;
}

// Seconds per transform of the last one-thread run of each benchmark, by (name, transform,
// log2 n).
std::map<std::pair<std::string, std::pair<int, int>>, double>& one_thread_seconds() {
    static std::map<std::pair<std::string, std::pair<int, int>>, double> seconds;
    return seconds;
}

// The thread count of a case: range(2), 0 for all.
int use_threads(const benchmark::State& state) {
    const int t = static_cast<int>(state.range(2));
    parallel::set_threads(t);
    return parallel::threads();
}

void report_speedup(benchmark::State& state, const char* name, int kind, int m, double seconds) {
    const auto key = std::make_pair(std::string(name), std::make_pair(kind, m));
    if (state.range(2) == 1) one_thread_seconds()[key] = seconds;
    const auto one = one_thread_seconds().find(key);
    if (one != one_thread_seconds().end()) state.counters["speed-up"] = one->second / seconds;
    state.counters["threads"] = parallel::threads();
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(benchmark::State& state, const char* name, int kind, int m, Clock::time_point start) {
    const double ours = seconds_since(start) / static_cast<double>(state.iterations());
    const auto peer = fftw_seconds().find({kind, {m, static_cast<int>(state.range(2))}});
    if (peer != fftw_seconds().end()) state.counters["ours/FFTW"] = ours / peer->second;
    report_speedup(state, name, kind, m, ours);
    state.SetLabel(kNames[kind]);
    state.SetItemsProcessed(state.iterations() * (1LL << m));
}

using AreaKernel = void (*)(double*, double*, int, double*);
const AreaKernel kAreaKernels[] = {trig::dct, trig::idct, trig::dst, trig::idst};
#if CASCADE_KEPT_TABLES
using TabledKernel = void (*)(const double*, double*, double*, int, const trig::DctTables&);
const TabledKernel kTabledKernels[] = {trig::dct, trig::idct, trig::dst, trig::idst};
#endif

void BM_Ours(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int m = static_cast<int>(state.range(1));
    const int n = 1 << m;
    use_threads(state);
    const std::vector<double> x = noise(n);
    std::vector<double> signal(n), work(kind == kDct4 ? 8L * n : n), tables(trig::dct_table_size(m), 0.0);
    if (kind != kDct4) kAreaKernels[kind](signal.data(), work.data(), m, tables.data());  // build the tables
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        if (kind == kDct4) {
            trig::CosineTransform4(x.data(), signal.data(), work.data(), n);
        } else {
            std::memcpy(signal.data(), x.data(), sizeof(double) * n);
            kAreaKernels[kind](signal.data(), work.data(), m, tables.data());
        }
        benchmark::DoNotOptimize(signal.data());
        benchmark::ClobberMemory();
    }
    report(state, "ours", kind, m, start);
    parallel::set_threads(0);
}

double* fresh(long n) { return static_cast<double*>(std::calloc(static_cast<size_t>(n), sizeof(double))); }

// As the gateways run it.
void BM_Plugin(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int m = static_cast<int>(state.range(1));
    const long n = 1L << m;
    use_threads(state);
    const std::vector<double> x = noise(n);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        double* out = fresh(n);
#if CASCADE_KEPT_TABLES
        if (kind == kDct4) {
            const auto kept = trig::kept_dct4_tables(static_cast<int>(n));
            double* work = fresh(4 * n);
            trig::CosineTransform4(x.data(), out, work, static_cast<int>(n), *kept);
            std::free(work);
        } else {
            double* work = fresh(n);
            const auto kept = trig::kept_dct_tables(m);
            kTabledKernels[kind](x.data(), out, work, m, *kept);
            std::free(work);
        }
#else
        if (kind == kDct4) {
            double* work = fresh(8 * n);
            trig::CosineTransform4(x.data(), out, work, static_cast<int>(n));
            std::free(work);
        } else {
            double* scratch = fresh(4 * n);
            std::memcpy(scratch, x.data(), sizeof(double) * n);
            kAreaKernels[kind](scratch, scratch + n, m, scratch + 2 * n);
            std::memcpy(out, scratch, sizeof(double) * n);
            std::free(scratch);
        }
#endif
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        std::free(out);
    }
    report(state, "plugin", kind, m, start);
    parallel::set_threads(0);
}

#if defined(CASCADE_HAVE_FFTW)

// The FFTW kind, and the factors that make its output our orthonormal one: a pre-scale of
// one input element (index `pre_at`, or none) and a post-scale of every output, with a
// further factor on one output element (index `post_at`, or none).
struct Peer {
    fftw_r2r_kind kind;
    long pre_at;
    long post_at;
};

Peer peer_of(int kind, long n) {
    switch (kind) {
        case kDct2: return {FFTW_REDFT10, -1, 0};
        case kDct3: return {FFTW_REDFT01, 0, -1};
        case kDst2: return {FFTW_RODFT10, -1, n - 1};
        case kDst3: return {FFTW_RODFT01, n - 1, -1};
        default: return {FFTW_REDFT11, -1, -1};
    }
}

void BM_FFTW(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int m = static_cast<int>(state.range(1));
    const long n = 1L << m;
    const Peer peer = peer_of(kind, n);
    const int threads = use_threads(state);
#if defined(CASCADE_HAVE_FFTW_THREADS)
    static const bool threads_ready = fftw_init_threads() != 0;
    if (threads_ready) fftw_plan_with_nthreads(threads);
#else
    if (threads > 1) {
        state.SkipWithError("FFTW's threads library is not linked");
        return;
    }
#endif
    double* in = fftw_alloc_real(n);
    double* out = fftw_alloc_real(n);
    const fftw_plan plan = fftw_plan_r2r_1d(static_cast<int>(n), in, out, peer.kind, FFTW_MEASURE);
    const std::vector<double> x = noise(n);
    const double scale = 1.0 / std::sqrt(2.0 * n), root2 = std::sqrt(2.0), half_root2 = std::sqrt(0.5);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        std::memcpy(in, x.data(), sizeof(double) * n);
        if (peer.pre_at >= 0) in[peer.pre_at] *= root2;
        fftw_execute(plan);
        for (long i = 0; i < n; ++i) out[i] *= scale;
        if (peer.post_at >= 0) out[peer.post_at] *= half_root2;
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    const double seconds = seconds_since(start) / static_cast<double>(state.iterations());
    fftw_seconds()[{kind, {m, static_cast<int>(state.range(2))}}] = seconds;
    report_speedup(state, "fftw", kind, m, seconds);
    parallel::set_threads(0);
    state.SetLabel(kNames[kind]);
    state.SetItemsProcessed(state.iterations() * n);
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

#endif

// Each transform, size and thread count: FFTW first (when present), then ours; the thread
// counts in increasing order, one thread first.
void register_all() {
    for (int kind = kDct2; kind <= kDct4; ++kind) {
        for (int m : {10, 14, 15, 16, 18, 20}) {
            for (int threads : {1, 2, 4, 8, 0}) {
#if defined(CASCADE_HAVE_FFTW)
                benchmark::RegisterBenchmark("BM_FFTW", BM_FFTW)
                    ->Args({kind, m, threads})
                    ->Unit(benchmark::kMicrosecond)
                    ->UseRealTime();
#endif
                benchmark::RegisterBenchmark("BM_Ours", BM_Ours)
                    ->Args({kind, m, threads})
                    ->Unit(benchmark::kMicrosecond)
                    ->UseRealTime();
                benchmark::RegisterBenchmark("BM_Plugin", BM_Plugin)
                    ->Args({kind, m, threads})
                    ->Unit(benchmark::kMicrosecond)
                    ->UseRealTime();
            }
        }
    }
}

const bool kRegistered = (register_all(), true);

}  // namespace
