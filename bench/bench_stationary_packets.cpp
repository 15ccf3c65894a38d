// Shift tables and packet tables at the sizes the issue names. Beside each kernel runs the
// same computation as the kernels were before their vector paths (`_Reference`: every block
// filtered by the periodic primitives, a shifted copy made of each parent, the sums of a
// synthesis as separate passes), so that both are timed in the same run. Arguments: log2 n,
// the depth D, the filter length (8: Daubechies; 2: Haar) and, for the kernels, the thread
// count (0: all the CPUs the process may use), so that the scaling table reads off one run;
// the references run on one thread. The counters give the memory each call holds: the table
// grows as n * (D + 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "kernels/packets/packets.h"
#include "kernels/parallel/pool.h"
#include "kernels/periodic/filters.h"
#include "kernels/stationary/stationary.h"

namespace {

using Vec = std::vector<double>;

const Vec kDaubechies8 = {0.2303778133088964,  0.7148465705529154, 0.6308807679298587, -0.0279837694168599,
                          -0.1870348117190931, 0.0308413818355607, 0.0328830116668852, -0.0105974017850690};
const Vec kHaar = {1 / std::sqrt(2.0), 1 / std::sqrt(2.0)};

const Vec& lowpass(int taps) { return taps == 2 ? kHaar : kDaubechies8; }

Vec noise(std::size_t n) {
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Vec v(n);
    for (double& x : v) x = uniform(generator);
    return v;
}

Vec highpass(const Vec& h) {
    Vec g(h.size());
    periodic::mirrorfilt(h.data(), g.data(), static_cast<int>(g.size()));
    return g;
}

constexpr double kMiB = 1024.0 * 1024.0;

// Memory a gateway call holds at its peak, besides the caller's input: the output, the
// scratch matrix and the high-pass vector.
void report_memory(benchmark::State& state, long long n, int D, int scratch_columns, long long output, int taps) {
    state.counters["table_MiB"] = static_cast<double>(n) * (D + 1) * sizeof(double) / kMiB;
    state.counters["scratch_MiB"] = static_cast<double>(n) * scratch_columns * sizeof(double) / kMiB;
    state.counters["peak_MiB"] = static_cast<double>(output + n * scratch_columns + taps) * sizeof(double) / kMiB;
    state.SetItemsProcessed(state.iterations() * n);
}

// ---- the kernels as they were before their vector paths ------------------------------------

namespace reference_stationary {
using periodic::copydouble;
using stationary::rshift;
using periodic::downhi;
using periodic::downlo;
using periodic::uphi;
using periodic::uplo;



namespace {

// Scratch sections of n doubles each.
enum Section { kLeftShifted = 0, kFiltered = 1, kDetail = 2, kShiftedDetail = 3, kLevel = 4 };

double* section(double* scratch, int n, Section s) { return scratch + static_cast<std::ptrdiff_t>(s) * n; }
double* column(double* table, int n, int d) { return table + static_cast<std::ptrdiff_t>(d) * n; }
const double* column(const double* table, int n, int d) { return table + static_cast<std::ptrdiff_t>(d) * n; }

// The running smooth blocks alternate between column 0 and a scratch section, chosen so
// that the last step lands in column 0: no block ever has to be copied aside before its
// rows are overwritten.
double* smooth_target(double* table, double* spare, int steps_left) {
    return steps_left % 2 == 0 ? table : spare;
}

// Splits one parent block of b values twice, as it stands and shifted right by one.
void split_block(const double* parent, int b, const double* g, const double* h, int m, double* shifted,
                 double* details, double* smooths) {
    const int e = b / 2;
    rshift(parent, shifted, b);
    downhi(parent, b, g, m, details);
    downhi(shifted, b, g, m, details + e);
    downlo(parent, b, h, m, smooths);
    downlo(shifted, b, h, m, smooths + e);
}

// P = 0.5 * (((low + lshift(low_shifted)) + high) + lshift(high_shifted)), element by
// element, in one pass instead of two shifts, three additions and a halving.
void average_halves(double* P, const double* low_shifted, const double* high, const double* high_shifted,
                    int c) {
    const int last = c - 1;
    for (int i = 0; i < last; ++i) P[i] = (((P[i] + low_shifted[i + 1]) + high[i]) + high_shifted[i + 1]) * 0.5;
    P[last] = (((P[last] + low_shifted[0]) + high[last]) + high_shifted[0]) * 0.5;
}

// Rebuilds one parent of c = 2f values from its two smooth and two detail children.
void merge_block(const double* smooth, const double* detail, int f, const double* g, const double* h, int m,
                 double* scratch, int n, double* P) {
    double* low_shifted = section(scratch, n, kFiltered);
    double* high = section(scratch, n, kDetail);
    double* high_shifted = section(scratch, n, kShiftedDetail);
    uplo(smooth, f, h, m, P);
    uplo(smooth + f, f, h, m, low_shifted);
    uphi(detail, f, g, m, high);
    uphi(detail + f, f, g, m, high_shifted);
    average_halves(P, low_shifted, high, high_shifted, 2 * f);
}

}  // namespace

void tiwt(const double* x, int n, int D, const double* g, const double* h, int m, double* table,
          double* scratch) {
    if (D <= 0) {
        copydouble(x, table, n);
        return;
    }
    double* shifted = section(scratch, n, kFiltered);
    double* spare = section(scratch, n, kLevel);
    const double* smooth = x;
    for (int i = 0; i < D; ++i) {
        const int b = n >> i;
        const int blocks = 1 << i;
        double* next = smooth_target(table, spare, D - 1 - i);
        double* details = column(table, n, i + 1);
        for (int j = 0; j < blocks; ++j) {
            const int start = j * b;
            split_block(smooth + start, b, g, h, m, shifted, details + start, next + start);
        }
        smooth = next;
    }
}

void tiwtsynthesis(double* x, int n, int D, const double* g, const double* h, int m,
                   const double* table, double* scratch) {
    if (D <= 0) {
        copydouble(table, x, n);
        return;
    }
    double* spare = section(scratch, n, kLevel);
    const double* smooth = column(table, n, 0);
    for (int d = D; d >= 1; --d) {
        const int c = n >> (d - 1);
        const int parents = 1 << (d - 1);
        double* next = smooth_target(x, spare, d - 1);
        const double* details = column(table, n, d);
        for (int j = 0; j < parents; ++j) {
            const int start = j * c;
            merge_block(smooth + start, details + start, c / 2, g, h, m, scratch, n, next + start);
        }
        smooth = next;
    }
}

}  // namespace reference_stationary

namespace reference_packets {
using periodic::copydouble;
using periodic::downhi;
using periodic::downlo;
using periodic::uphi;
using periodic::uplo;



namespace {

enum Section { kLevel = 0, kHigh = 2 };

double* section(double* scratch, int n, Section s) { return scratch + static_cast<std::ptrdiff_t>(s) * n; }
double* column(double* table, int n, int d) { return table + static_cast<std::ptrdiff_t>(d) * n; }
const double* column(const double* table, int n, int d) { return table + static_cast<std::ptrdiff_t>(d) * n; }

// Slots of the two children of the parent in slot j: the flip keeps sequency order.
int low_child_slot(int j) { return 2 * j + (j % 2); }
int high_child_slot(int j) { return 2 * j + 1 - (j % 2); }

// Parent = (own + uplo(low child)) + uphi(high child), element by element. The low-pass
// synthesis lands in the parent's own rows first (a + b and b + a round alike).
void merge_parent(const double* own, const double* low_child, const double* high_child, int e,
                  const double* g, const double* h, int m, double* high, double* parent) {
    const int b = 2 * e;
    uplo(low_child, e, h, m, parent);
    uphi(high_child, e, g, m, high);
    for (int i = 0; i < b; ++i) parent[i] = (own[i] + parent[i]) + high[i];
}

// Levels being rebuilt alternate between x and a scratch section so that level 0 lands
// in x and no children need copying aside before their parent overwrites them.
double* level_target(double* x, double* spare, int level) { return level % 2 == 0 ? x : spare; }

}  // namespace

void wpd(const double* x, int n, int D, const double* g, const double* h, int m, double* table,
         double* /*scratch: the parents stay in the table, so nothing is copied aside*/) {
    copydouble(x, table, n);
    for (int d = 1; d <= D; ++d) {
        const int b = n >> (d - 1);
        const int e = b / 2;
        const int parents = 1 << (d - 1);
        const double* level = column(table, n, d - 1);
        double* children = column(table, n, d);
        for (int j = 0; j < parents; ++j) {
            const double* parent = level + j * b;
            downlo(parent, b, h, m, children + low_child_slot(j) * e);
            downhi(parent, b, g, m, children + high_child_slot(j) * e);
        }
    }
}

void wpsynthesis(double* x, int n, int D, const double* g, const double* h, int m,
                 const double* table, double* scratch) {
    if (D <= 0) {
        copydouble(table, x, n);
        return;
    }
    double* high = section(scratch, n, kHigh);
    double* spare = section(scratch, n, kLevel);
    const double* children = column(table, n, D);
    for (int k = D - 1; k >= 0; --k) {
        const int b = n >> k;
        const int e = b / 2;
        const int parents = 1 << k;
        const double* own = column(table, n, k);
        double* next = level_target(x, spare, k);
        for (int j = 0; j < parents; ++j) {
            const int start = j * b;
            merge_parent(own + start, children + low_child_slot(j) * e, children + high_child_slot(j) * e, e, g, h,
                         m, high, next + start);
        }
        children = next;
    }
}

}  // namespace reference_packets

// ---- the benchmarks ------------------------------------------------------------------------

using Table = void (*)(const double*, int, int, const double*, const double*, int, double*, double*);
using Rebuild = void (*)(double*, int, int, const double*, const double*, int, const double*, double*);

// Runs the case on the threads its fourth argument asks for (one for the references, which
// have none), and returns to the environment's count afterwards.
class Threads {
public:
    Threads(benchmark::State& state, bool threaded) {
        const int t = threaded ? static_cast<int>(state.range(3)) : 1;
        parallel::set_threads(t > 0 ? t : parallel::available_cpus());
        state.counters["threads"] = parallel::threads();
    }
    ~Threads() { parallel::set_threads(0); }
};

void run_table(benchmark::State& state, Table kernel, int scratch_columns, bool threaded) {
    const Threads threads(state, threaded);
    const int n = 1 << state.range(0);
    const int D = static_cast<int>(state.range(1));
    const Vec& h = lowpass(static_cast<int>(state.range(2)));
    const Vec x = noise(n), g = highpass(h);
    const int m = static_cast<int>(h.size());
    Vec table(static_cast<std::size_t>(n) * (D + 1)), scratch(static_cast<std::size_t>(n) * scratch_columns);
    for (auto _ : state) {
        kernel(x.data(), n, D, g.data(), h.data(), m, table.data(), scratch.data());
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
    report_memory(state, n, D, scratch_columns, static_cast<long long>(n) * (D + 1), m);
}

void run_rebuild(benchmark::State& state, Rebuild kernel, int scratch_columns, bool threaded) {
    const Threads threads(state, threaded);
    const int n = 1 << state.range(0);
    const int D = static_cast<int>(state.range(1));
    const Vec& h = lowpass(static_cast<int>(state.range(2)));
    const Vec table = noise(static_cast<std::size_t>(n) * (D + 1)), g = highpass(h);
    const int m = static_cast<int>(h.size());
    Vec x(n), scratch(static_cast<std::size_t>(n) * scratch_columns);
    for (auto _ : state) {
        kernel(x.data(), n, D, g.data(), h.data(), m, table.data(), scratch.data());
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    report_memory(state, n, D, scratch_columns, n, m);
}

// The scratch each gateway creates: n x 2, n x 2, none and n x 2 now; n x 6, n x 6, n x 4 and
// n x 3 for the kernels as they were.
void BM_StationaryDecompose(benchmark::State& s) { run_table(s, stationary::tiwt, 2, true); }
void BM_StationaryDecompose_Reference(benchmark::State& s) { run_table(s, reference_stationary::tiwt, 6, false); }
void BM_StationaryRecompose(benchmark::State& s) { run_rebuild(s, stationary::tiwtsynthesis, 2, true); }
void BM_StationaryRecompose_Reference(benchmark::State& s) {
    run_rebuild(s, reference_stationary::tiwtsynthesis, 6, false);
}
void BM_SubbandTree(benchmark::State& s) { run_table(s, packets::wpd, 0, true); }
void BM_SubbandTree_Reference(benchmark::State& s) { run_table(s, reference_packets::wpd, 4, false); }
void BM_SubbandRebuild(benchmark::State& s) { run_rebuild(s, packets::wpsynthesis, 2, true); }
void BM_SubbandRebuild_Reference(benchmark::State& s) { run_rebuild(s, reference_packets::wpsynthesis, 3, false); }

// Each size at 1, 2, 4, 8 and all threads; wall time, which is what a caller waits for.
void with_threads(benchmark::internal::Benchmark* b, const std::vector<std::vector<int64_t>>& sizes) {
    for (const auto& size : sizes)
        for (int64_t t : {1, 2, 4, 8, 0}) b->Args({size[0], size[1], size[2], t});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}
const std::vector<std::vector<int64_t>> kTableSizes = {{20, 20, 8}, {18, 18, 8}, {17, 17, 8}, {16, 16, 8},
                                                       {16, 10, 8}, {14, 14, 8}, {10, 10, 8}};
const std::vector<std::vector<int64_t>> kRebuildSizes = {{20, 20, 8}, {20, 4, 2},  {18, 18, 8}, {17, 17, 8},
                                                         {16, 16, 8}, {16, 10, 8}, {14, 14, 8}, {10, 10, 8}};
void table_sizes(benchmark::internal::Benchmark* b) { with_threads(b, kTableSizes); }
void rebuild_sizes(benchmark::internal::Benchmark* b) { with_threads(b, kRebuildSizes); }

// The memory floor of the 2^20 x 21 table on the same threads: writing its values once (what
// every table must at least do) and reading them once (every rebuild), in ranges of 2^14
// values over the pool.
constexpr long kFloorUnit = 1L << 14;
void BM_TableFloorWrite(benchmark::State& state) {
    const Threads threads(state, true);
    const long long n = 1LL << state.range(0), cells = n * (state.range(1) + 1);
    Vec table(static_cast<std::size_t>(cells));
    double value = 1.0;
    for (auto _ : state) {
        parallel::for_ranges(cells / kFloorUnit, 1, [&](long b, long e) {
            std::fill(table.data() + b * kFloorUnit, table.data() + e * kFloorUnit, value);
        });
        value += 1.0;
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
    report_memory(state, n, static_cast<int>(state.range(1)), 0, cells, 0);
}
void BM_TableFloorRead(benchmark::State& state) {
    const Threads threads(state, true);
    const long long n = 1LL << state.range(0), cells = n * (state.range(1) + 1);
    const Vec table = noise(static_cast<std::size_t>(cells));
    std::vector<double> sums(static_cast<std::size_t>(cells / kFloorUnit));
    for (auto _ : state) {
        parallel::for_ranges(cells / kFloorUnit, 1, [&](long b, long e) {
            for (long u = b; u < e; ++u) {
                const double* t = table.data() + u * kFloorUnit;
                double s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
                for (long i = 0; i < kFloorUnit; i += 8)
                    for (int k = 0; k < 8; ++k) s[k] += t[i + k];
                sums[static_cast<std::size_t>(u)] = ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
            }
        });
        benchmark::DoNotOptimize(sums.data());
        benchmark::ClobberMemory();
    }
    report_memory(state, n, static_cast<int>(state.range(1)), 0, 0, 0);
}
void floor_sizes(benchmark::internal::Benchmark* b) { with_threads(b, {{20, 20, 8}}); }
BENCHMARK(BM_TableFloorWrite)->Apply(floor_sizes);
BENCHMARK(BM_TableFloorRead)->Apply(floor_sizes);

#define TABLE_SIZES ->Args({20, 20, 8})->Args({16, 10, 8})->Args({10, 10, 8})->Unit(benchmark::kMillisecond)
#define REBUILD_SIZES                                                                                     \
    ->Args({20, 20, 8})->Args({20, 4, 2})->Args({16, 10, 8})->Args({10, 10, 8})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_StationaryDecompose)->Apply(table_sizes);
BENCHMARK(BM_StationaryDecompose_Reference) TABLE_SIZES;
BENCHMARK(BM_StationaryRecompose)->Apply(rebuild_sizes);
BENCHMARK(BM_StationaryRecompose_Reference) REBUILD_SIZES;
BENCHMARK(BM_SubbandTree)->Apply(table_sizes);
BENCHMARK(BM_SubbandTree_Reference) TABLE_SIZES;
BENCHMARK(BM_SubbandRebuild)->Apply(rebuild_sizes);
BENCHMARK(BM_SubbandRebuild_Reference) REBUILD_SIZES;

}  // namespace
