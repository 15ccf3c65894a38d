// Cosine packet table and synthesis at a long signal with a fine tree (n = 2^16, D = 6) and
// a very long one with a shallow tree (n = 2^20, D = 4). Both are dominated by the DCT-IV
// of every block at every level. Beside them, when FFTW is there, the same work with FFTW's
// DCT-IV (REDFT11, one plan per level, scaled to ours) in place of ours and our folding
// around it: the peer "DCT-IV per block plus folding". Each peer runs first; ours then
// reports "ours/FFTW", the ratio of the two times. "BlocksOnly" times our DCT-IVs alone.
//
// Ours runs as the plug-ins do: the DCT-IV tables of every level kept between calls, the
// compact work areas. The file also builds against the sources before tables were kept.
//
// The third argument is the number of threads (1, 2, 4, 8, 0 = all the process may use): ours
// through the pool, with the spare work areas the gateways give for that count, and the peers
// with FFTW's threads library on as many. Counters: "speed-up", the time at one thread over
// the time at this count, same kernel, same run; "x floor", the time over that of the memory
// floor on as many threads (every column of the table streamed once from or to the signal,
// measured just before).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "kernels/cosine_packets/folding.h"
#include "kernels/cosine_packets/local_cosine.h"
#include "kernels/parallel/pool.h"
#include "kernels/periodic/filters.h"
#include "kernels/trig/dct4.h"

#if __has_include("kernels/trig/kept_tables.h")
#define CASCADE_KEPT_TABLES 1
#endif

#if CASCADE_HAVE_FFTW
#include <fftw3.h>
#endif
#if defined(CASCADE_HAVE_FFTW_THREADS)
#define CASCADE_HAVE_FFTW_THREADS_ON 1
#else
#define CASCADE_HAVE_FFTW_THREADS_ON 0
#endif

namespace {

namespace cp = cosine_packets;
using Clock = std::chrono::steady_clock;

std::vector<double> noise(size_t n) {
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = uniform(generator);
    return v;
}

// Seconds per call of the last peer run, by (kernel, log2 n, D).
std::map<std::pair<int, std::pair<int, int>>, double>& peer_seconds() {
    static std::map<std::pair<int, std::pair<int, int>>, double> seconds;
    return seconds;
}

// The thread count of a case of sizes_and_threads: range(2), 0 for all.
int use_threads(const benchmark::State& state) {
    parallel::set_threads(static_cast<int>(state.range(2)));
    return parallel::threads();
}

// Seconds per call at one thread, by (kernel, log2 n, D).
std::map<std::pair<int, std::pair<int, int>>, double>& one_thread_seconds() {
    static std::map<std::pair<int, std::pair<int, int>>, double> seconds;
    return seconds;
}

// The memory floor of a table of D + 1 columns of n: the signal copied into every column,
// the columns shared out over the pool's threads (best of five).
double floor_seconds(int n, int D) {
    const std::vector<double> x = noise(n);
    std::vector<double> T(static_cast<size_t>(n) * (D + 1));
    const long chunk = 1L << 14;
    const long chunks = (static_cast<long>(n) + chunk - 1) / chunk * (D + 1);
    const long per_column = chunks / (D + 1);
    double best = 1e30;
    for (int r = 0; r < 5; ++r) {
        const Clock::time_point start = Clock::now();
        parallel::for_ranges(chunks, 1, [&](long b, long e) {
            for (long c = b; c < e; ++c) {
                const long col = c / per_column, at = (c % per_column) * chunk;
                const long len = std::min<long>(chunk, n - at);
                std::memcpy(T.data() + col * static_cast<long>(n) + at, x.data() + at, sizeof(double) * len);
            }
        });
        benchmark::DoNotOptimize(T.data());
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// `threads` as the case asked (0 for all).
void report(benchmark::State& state, int which, int J, int D, int threads, Clock::time_point start, bool peer) {
    const double s = std::chrono::duration<double>(Clock::now() - start).count() / state.iterations();
    const auto key = std::make_pair(which + 8 * threads + (peer ? 4 : 0), std::make_pair(J, D));
    const auto one_key = std::make_pair(which + (peer ? 4 : 0), std::make_pair(J, D));
    if (threads == 1) one_thread_seconds()[one_key] = s;
    const auto one = one_thread_seconds().find(one_key);
    if (one != one_thread_seconds().end()) state.counters["speed-up"] = one->second / s;
    state.counters["threads"] = parallel::threads();
    if (peer) {
        peer_seconds()[key] = s;
    } else {
        const auto found = peer_seconds().find(std::make_pair(which + 8 * threads + 4, std::make_pair(J, D)));
        if (found != peer_seconds().end()) state.counters["ours/FFTW"] = s / found->second;
        if (which < 2) state.counters["x floor"] = s / floor_seconds(1 << J, D);
    }
    parallel::set_threads(0);
    state.SetItemsProcessed(state.iterations() * (1LL << J) * (D + 1));
    state.counters["n"] = 1 << J;
    state.counters["D"] = D;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({16, 6})->Args({20, 4})->Unit(benchmark::kMillisecond);
}

// The same sizes at 1, 2, 4, 8 and all threads.
void sizes_and_threads(benchmark::internal::Benchmark* b) {
    for (int J : {16, 20})
        for (int threads : {1, 2, 4, 8, 0}) b->Args({J, J == 16 ? 6 : 4, threads});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_LocalCosineTree(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0)), D = static_cast<int>(state.range(1)), n = 1 << J;
    const auto x = noise(n);
    std::vector<double> T(static_cast<size_t>(n) * (D + 1)), s(13 * static_cast<size_t>(n));
    double* w = s.data();
    const int threads = use_threads(state);
    std::vector<double> more(cp::tree_spare_doubles(n, D, threads));
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
#if CASCADE_KEPT_TABLES
        trig::Dct4Levels levels;
        std::vector<double> spare(trig::keep_dct4_levels(n, D, &levels));
        trig::build_dct4_levels(&levels, spare.data());
        cp::LocalCosineTree(x.data(), T.data(), w, w + 4 * n, w + 4 * n + n / 2, w + 5 * n, w + 6 * n, D, n,
                            levels, {more.data(), static_cast<long long>(more.size())});
#else
        cp::LocalCosineTree(x.data(), T.data(), w, w + 8 * n, w + 9 * n, w + 10 * n, w + 11 * n, D, n);
#endif
        benchmark::DoNotOptimize(T.data());
    }
    report(state, 0, J, D, static_cast<int>(state.range(2)), start, false);
}

void BM_LocalCosineRebuild(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0)), D = static_cast<int>(state.range(1)), n = 1 << J;
    const auto T = noise(static_cast<size_t>(n) * (D + 1));
    std::vector<double> out(n), s(14 * static_cast<size_t>(n));
    double* b = s.data();
    const int threads = use_threads(state);
    std::vector<double> more(cp::synthesis_spare_doubles(n, D, threads));
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
#if CASCADE_KEPT_TABLES
        trig::Dct4Levels levels;
        std::vector<double> spare(trig::keep_dct4_levels(n, D, &levels));
        trig::build_dct4_levels(&levels, spare.data());
        cp::cpsynthesis(T.data(), n, D, out.data(), b, b + n / 2, b + n, b + 2 * n, b + 3 * n, b + 4 * n, b + 5 * n,
                        levels, {more.data(), static_cast<long long>(more.size())});
#else
        cp::cpsynthesis(T.data(), n, D, out.data(), b, b + n, b + 2 * n, b + 3 * n, b + 4 * n, b + 5 * n,
                        b + 6 * n);
#endif
        benchmark::DoNotOptimize(out.data());
    }
    report(state, 1, J, D, static_cast<int>(state.range(2)), start, false);
}

// The DCT-IVs of one table with nothing around them.
void BM_LocalCosineBlocksOnly(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0)), D = static_cast<int>(state.range(1)), n = 1 << J;
    const auto x = noise(n);
    std::vector<double> T(static_cast<size_t>(n) * (D + 1)), w(8 * static_cast<size_t>(n));
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (int d = D; d >= 0; --d) {
            const int len = n >> d;
            for (int b = 0; b < (1 << d); ++b)
                trig::CosineTransform4(x.data() + b * len, T.data() + static_cast<size_t>(d) * n + b * len,
                                       w.data(), len);
        }
        benchmark::DoNotOptimize(T.data());
    }
    report(state, 2, J, D, 0, start, false);
}

#if CASCADE_HAVE_FFTW

// FFTW's plans from now on with the case's thread count; false (the case skipped) when that
// needs its threads library and it is not linked.
bool fftw_threads(benchmark::State& state) {
    const int threads = use_threads(state);
#if defined(CASCADE_HAVE_FFTW_THREADS)
    static const bool ready = fftw_init_threads() != 0;
    if (ready) fftw_plan_with_nthreads(threads);
#endif
    if (threads > 1 && !CASCADE_HAVE_FFTW_THREADS_ON) {
        state.SkipWithError("FFTW's threads library is not linked");
        return false;
    }
    return true;
}

// One REDFT11 plan per level over all its blocks, from `in` (n values) to `out`; FFTW's
// DCT-IV is 2 sum_j x_j cos(..), ours that times sqrt(2/len) / 2.
struct FftwLevels {
    std::vector<fftw_plan> plans;
    std::vector<double> scale;
    FftwLevels(int n, int D, double* in, double* out) {
        for (int d = D; d >= 0; --d) {
            const int len = n >> d;
            fftw_r2r_kind kind = FFTW_REDFT11;
            plans.push_back(fftw_plan_many_r2r(1, &len, 1 << d, in, nullptr, 1, len, out + static_cast<size_t>(d) * n,
                                               nullptr, 1, len, &kind, FFTW_MEASURE));
            scale.push_back(std::sqrt(2.0 / len) / 2.0);
        }
    }
    ~FftwLevels() {
        for (fftw_plan p : plans) fftw_destroy_plan(p);
    }
};

// Our table's steps with FFTW's DCT-IV: every block folded, then transformed and scaled.
void BM_LocalCosineTreeFftw(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0)), D = static_cast<int>(state.range(1)), n = 1 << J;
    const auto x = noise(n);
    std::vector<double> T(static_cast<size_t>(n) * (D + 1)), folded(n), e(n), M(n), P(n);
    if (!fftw_threads(state)) return;
    FftwLevels levels(n, D, folded.data(), T.data());
    const int m = cp::bell_halfwidth(n, D);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        cp::makebell(m, P.data(), M.data());
        for (int d = D, l = 0; d >= 0; --d, ++l) {
            const int nb = 1 << d, len = n >> d;
            for (int b = 0; b < nb; ++b) {
                const double* cur = x.data() + static_cast<size_t>(b) * len;
                const double* prev = e.data();
                const double* next = e.data();
                if (b == 0) cp::edgefold(cp::kLeftEnd, x.data(), e.data(), len, m, P.data(), M.data());
                else prev = cur - len;
                if (b < nb - 1) next = cur + len;
                else cp::edgefold(cp::kRightEnd, cur, e.data(), len, m, P.data(), M.data());
                cp::fold(cur, prev, next, P.data(), M.data(), m, len, folded.data() + static_cast<size_t>(b) * len);
            }
            fftw_execute(levels.plans[l]);
            double* column = T.data() + static_cast<size_t>(d) * n;
            for (int i = 0; i < n; ++i) column[i] *= levels.scale[l];
        }
        benchmark::DoNotOptimize(T.data());
    }
    report(state, 0, J, D, static_cast<int>(state.range(2)), start, true);
}

// Our synthesis's steps with FFTW's DCT-IV: every column transformed and scaled, then each
// block unfolded into the level's sum.
void BM_LocalCosineRebuildFftw(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0)), D = static_cast<int>(state.range(1)), n = 1 << J;
    auto T = noise(static_cast<size_t>(n) * (D + 1));
    std::vector<double> Y(static_cast<size_t>(n) * (D + 1)), out(n), acc(n), u(n), left(n), right(n), M(n), P(n);
    if (!fftw_threads(state)) return;
    FftwLevels levels(n, D, T.data(), Y.data());
    for (int d = D, l = 0; d >= 0; --d, ++l) {  // plans read each column in place of `in`
        fftw_destroy_plan(levels.plans[l]);
        const int len = n >> d;
        fftw_r2r_kind kind = FFTW_REDFT11;
        levels.plans[l] = fftw_plan_many_r2r(1, &len, 1 << d, T.data() + static_cast<size_t>(d) * n, nullptr, 1, len,
                                             Y.data() + static_cast<size_t>(d) * n, nullptr, 1, len, &kind,
                                             FFTW_MEASURE);
    }
    const auto values = noise(static_cast<size_t>(n) * (D + 1));  // planning may have written the input
    std::copy(values.begin(), values.end(), T.begin());
    const int m = cp::bell_halfwidth(n, D);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        cp::makebell(m, P.data(), M.data());
        cp::fillzeros(out.data(), n);
        for (int d = D, l = 0; d >= 0; --d, ++l) {
            cp::fillzeros(acc.data(), n);
            fftw_execute(levels.plans[l]);
            const int nb = 1 << d, len = n >> d;
            double* column = Y.data() + static_cast<size_t>(d) * n;
            for (int i = 0; i < n; ++i) column[i] *= levels.scale[l];
            for (int b = 0; b < nb; ++b) {
                const size_t s = static_cast<size_t>(b) * len;
                cp::unfold(column + s, u.data(), left.data(), right.data(), len, m, P.data(), M.data());
                periodic::copyadd(u.data(), acc.data() + s, len);
                if (b > 0) cp::edgeadd(cp::kLeftEnd, left.data(), acc.data() + s - len, len, m);
                else cp::edgeunfold(cp::kLeftEnd, acc.data(), len, m, P.data());
                if (b < nb - 1) cp::edgeadd(cp::kRightEnd, right.data(), acc.data() + s + len, len, m);
            }
            cp::edgeunfold(cp::kRightEnd, acc.data() + static_cast<size_t>(nb - 1) * len, len, m, P.data());
            periodic::copyadd(acc.data(), out.data(), n);
        }
        benchmark::DoNotOptimize(out.data());
    }
    report(state, 1, J, D, static_cast<int>(state.range(2)), start, true);
}

BENCHMARK(BM_LocalCosineTreeFftw)->Apply(sizes_and_threads);
#endif
BENCHMARK(BM_LocalCosineTree)->Apply(sizes_and_threads);
#if CASCADE_HAVE_FFTW
BENCHMARK(BM_LocalCosineRebuildFftw)->Apply(sizes_and_threads);
#endif
BENCHMARK(BM_LocalCosineRebuild)->Apply(sizes_and_threads);
BENCHMARK(BM_LocalCosineBlocksOnly)->Apply(sizes);

}  // namespace
