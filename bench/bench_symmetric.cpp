// Symmetric biorthogonal transforms with the 9/7 pair: one long signal, and a matrix of
// 64 signals transformed column by column. Beside each transform runs its scalar version as
// it was before the vector paths (`_Reference`), so that both are timed in the same run.
// Arguments: log2 n, the number of columns and (the transforms only) the thread count, 0 for
// all the CPUs the process may use: the scaling table reads off one run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

#include "kernels/parallel/pool.h"
#include "kernels/periodic/sums.h"
#include "kernels/symmetric/filters.h"
#include "kernels/symmetric/transforms.h"
#include "tests/support/biorthogonal.h"

namespace {

// ---- the kernels as they were before their vector paths, for the comparison -------------

namespace reference {

using periodic::interior_sums;  // four sums in flight, as the scalar kernels had them



inline int next_index(int j, int n) { return j + 1 == n ? 0 : j + 1; }
inline int prev_index(int j, int n) { return j == 0 ? n - 1 : j - 1; }

// a mod n in 0 .. n-1, also for negative a.
inline int reduce(long long a, int n) {
    const long long r = a % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

inline int clamp_to(long long a, int count) { return a < 0 ? 0 : (a > count ? count : static_cast<int>(a)); }

// The outputs [first, end) of 0 .. count-1 whose windows never leave the signal; the
// outputs before and after wrap around. Bounds arrive unclamped and possibly crossed.
struct Interior {
    int first;
    int end;
};
Interior interior(long long first, long long end, int count) {
    const int f = clamp_to(first, count);
    const int e = clamp_to(end, count);
    return {f, e < f ? f : e};
}

// Smallest i with 2i >= a, for any a.
inline long long half_up(long long a) { return a <= 0 ? 0 : (a + 1) / 2; }
// Number of i >= 0 with 2i <= a, for any a.
inline long long evens_up_to(long long a) { return a < 0 ? 0 : a / 2 + 1; }


// Analysis, window running forward: y[i] = sum_k f[k] x[(2i + offset + k) mod n].
void decimate_forward(const double* x, int n, const double* f, int m, int offset, double* y) {
    const int half = n / 2;
    // inside when 2i + offset >= 0 and 2i + offset + m - 1 <= n - 1
    const Interior in = interior(half_up(-static_cast<long long>(offset)),
                                 evens_up_to(static_cast<long long>(n) - m - offset), half);
    auto wrapped = [&](int i) {
        double s = 0.0;
        for (int k = 0, j = reduce(2LL * i + offset, n); k < m; ++k, j = next_index(j, n)) s += f[k] * x[j];
        y[i] = s;
    };
    for (int i = 0; i < in.first; ++i) wrapped(i);
    if (in.end > in.first)
        interior_sums<2, 1, 1, 1>(x + (2 * in.first + offset), f, 0, m, in.end - in.first, y + in.first);
    for (int i = in.end; i < half; ++i) wrapped(i);
}

// Analysis, window running backward: y[i] = sum_k f[k] x[(2i + offset - k) mod n].
void decimate_backward(const double* x, int n, const double* f, int m, int offset, double* y) {
    const int half = n / 2;
    // inside when 2i + offset - (m - 1) >= 0 and 2i + offset <= n - 1
    const Interior in = interior(half_up(static_cast<long long>(m) - 1 - offset),
                                 evens_up_to(static_cast<long long>(n) - 1 - offset), half);
    auto wrapped = [&](int i) {
        double s = 0.0;
        for (int k = 0, j = reduce(2LL * i + offset, n); k < m; ++k, j = prev_index(j, n)) s += f[k] * x[j];
        y[i] = s;
    };
    for (int i = 0; i < in.first; ++i) wrapped(i);
    if (in.end > in.first)
        interior_sums<2, -1, 1, 1>(x + (2 * in.first + offset), f, 0, m, in.end - in.first, y + in.first);
    for (int i = in.end; i < half; ++i) wrapped(i);
}

// One polyphase half of a synthesis step: the taps f[first], f[first + 2], ... below m.
struct Phase {
    int first;  // first tap index, 0 or 1
    int taps;   // how many taps of that parity the filter has
    int start;  // coefficient index offset met by the first tap
};
inline Phase phase(int m, int first, int start) { return {first, (m - first + 1) / 2, start}; }

// y[2i] = sum_r f[first + 2r] z[(i + start - r) mod p]; y points at the phase's first output.
void spread_backward(const double* z, int p, const double* f, Phase ph, double* y) {
    // inside when i + start - (taps - 1) >= 0 and i + start <= p - 1
    const Interior in = interior(static_cast<long long>(ph.taps) - 1 - ph.start,
                                 static_cast<long long>(p) - ph.start, p);
    auto wrapped = [&](int i) {
        double s = 0.0;
        for (int r = 0, j = reduce(static_cast<long long>(i) + ph.start, p); r < ph.taps; ++r, j = prev_index(j, p))
            s += f[ph.first + 2 * r] * z[j];
        y[2 * i] = s;
    };
    for (int i = 0; i < in.first; ++i) wrapped(i);
    if (in.end > in.first)
        interior_sums<1, -1, 2, 2>(z + (in.first + ph.start), f, ph.first, ph.taps, in.end - in.first,
                                   y + 2 * in.first);
    for (int i = in.end; i < p; ++i) wrapped(i);
}

// y[2i] = sum_r f[first + 2r] z[(i + start + r) mod p]; y points at the phase's first output.
void spread_forward(const double* z, int p, const double* f, Phase ph, double* y) {
    // inside when i + start >= 0 and i + start + taps - 1 <= p - 1
    const Interior in = interior(-static_cast<long long>(ph.start),
                                 static_cast<long long>(p) - ph.start - ph.taps + 1, p);
    auto wrapped = [&](int i) {
        double s = 0.0;
        for (int r = 0, j = reduce(static_cast<long long>(i) + ph.start, p); r < ph.taps; ++r, j = next_index(j, p))
            s += f[ph.first + 2 * r] * z[j];
        y[2 * i] = s;
    };
    for (int i = 0; i < in.first; ++i) wrapped(i);
    if (in.end > in.first)
        interior_sums<1, 1, 2, 2>(z + (in.first + ph.start), f, ph.first, ph.taps, in.end - in.first,
                                  y + 2 * in.first);
    for (int i = in.end; i < p; ++i) wrapped(i);
}

// Index of the centre tap; for even m the last tap before the middle, so that every tap
// the synthesis formulas name lies inside the filter.
inline int centre(int m) { return m > 0 ? (m - 1) / 2 : 0; }


void downlopbs(const double* x, int n, const double* h, int m, double* y) { decimate_forward(x, n, h, m, -(m / 2), y); }
void downhipbs(const double* x, int n, const double* g, int m, double* y) {
    decimate_backward(x, n, g, m, m / 2 + m % 2, y);
}
void uplopbs(const double* z, int p, const double* h, int m, double* y) {
    const int c = centre(m);
    const int even_first = c % 2;
    const int odd_first = 1 - even_first;
    spread_backward(z, p, h, phase(m, even_first, (c - even_first) / 2), y);
    spread_backward(z, p, h, phase(m, odd_first, (c + 1 - odd_first) / 2), y + 1);
}
void uphipbs(const double* z, int p, const double* g, int m, double* y) {
    const int c = centre(m);
    const int odd_first = c % 2;
    const int even_first = 1 - odd_first;
    spread_forward(z, p, g, phase(m, even_first, (even_first - c - 1) / 2), y);
    spread_forward(z, p, g, phase(m, odd_first, (odd_first - c) / 2), y + 1);
}

void dpwt(const double* x, int n, int ncols, int L, int J, const double* gt, const double* ht, int mt, int m,
          double* coefficients, double* scratch) {
    const int coarse = L < 0 ? 0 : (L > J ? J : L);
    for (long long i = 0; i < static_cast<long long>(n) * ncols; ++i) coefficients[i] = x[i];
    for (int c = 0; c < ncols; ++c) {
        double* w = coefficients + static_cast<std::ptrdiff_t>(c) * n;
        int len = n;
        for (int j = J - 1; j >= coarse; --j) {
            for (int i = 0; i < len; ++i) scratch[i] = w[i];
            downlopbs(scratch, len, ht, mt, w);
            downhipbs(scratch, len, gt, m, w + len / 2);
            len /= 2;
        }
    }
}

void idpwt(const double* coefficients, int n, int ncols, int L, int J, const double* g, const double* h, int mt,
           int m, double* x, double* low, double* high) {
    const int coarse = L < 0 ? 0 : (L > J ? J : L);
    for (int c = 0; c < ncols; ++c) {
        const double* w = coefficients + static_cast<std::ptrdiff_t>(c) * n;
        double* v = x + static_cast<std::ptrdiff_t>(c) * n;
        int len = 1 << coarse;
        for (int i = 0; i < len; ++i) v[i] = w[i];
        for (int j = coarse; j < J; ++j) {
            uplopbs(v, len, h, m, low);
            uphipbs(w + len, len, g, mt, high);
            len *= 2;
            for (int i = 0; i < len; ++i) v[i] = low[i] + high[i];
        }
    }
}

}  // namespace reference

std::vector<double> noise(size_t n) {
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = uniform(generator);
    return v;
}

std::vector<double> mirrored(const std::vector<double>& h) {
    std::vector<double> g(h.size());
    symmetric::mirrorsymmfilt(h.data(), g.data(), static_cast<int>(h.size()));
    return g;
}

struct Pair {
    std::vector<double> ht, h;  // analysis and synthesis low-pass, 9 and 7 taps
    std::vector<double> gt, g;  // their high-pass partners, 7 and 9 taps
    int mt() const { return static_cast<int>(ht.size()); }
    int m() const { return static_cast<int>(h.size()); }
};

Pair nine_seven() {
    const auto p = support::nine_seven();
    return {p.analysis, p.synthesis, mirrored(p.synthesis), mirrored(p.analysis)};
}

// The kernels as the gateways call them; the references take one scratch line and ignore
// the count of lines.
using Forward = void (*)(const double*, int, int, int, int, const double*, const double*, int, int, double*,
                        double*, int);
using Inverse = void (*)(const double*, int, int, int, int, const double*, const double*, int, int, double*,
                        double*, double*, int);

void reference_dpwt(const double* x, int n, int ncols, int L, int J, const double* gt, const double* ht, int mt,
                    int m, double* coefficients, double* scratch, int) {
    reference::dpwt(x, n, ncols, L, J, gt, ht, mt, m, coefficients, scratch);
}
void reference_idpwt(const double* w, int n, int ncols, int L, int J, const double* g, const double* h, int mt,
                     int m, double* x, double* low, double* high, int) {
    reference::idpwt(w, n, ncols, L, J, g, h, mt, m, x, low, high);
}

// Runs the case on the threads its third argument asks for (one for the references, which
// have none), and returns to the environment's count afterwards.
class Threads {
public:
    Threads(benchmark::State& state, bool threaded) {
        const int t = threaded ? static_cast<int>(state.range(2)) : 1;
        parallel::set_threads(t > 0 ? t : parallel::available_cpus());
        state.counters["threads"] = parallel::threads();
    }
    ~Threads() { parallel::set_threads(0); }
};

// Arguments: J (rows = 2^J) and the number of columns; level 0.
void run_decompose(benchmark::State& state, Forward dpwt, bool threaded) {
    const Threads threads(state, threaded);
    const int J = static_cast<int>(state.range(0)), n = 1 << J, ncols = static_cast<int>(state.range(1));
    const Pair f = nine_seven();
    const auto x = noise(static_cast<size_t>(n) * ncols);
    const int lines = symmetric::scratch_lines(n, ncols);
    std::vector<double> w(x.size()), scratch(static_cast<size_t>(n) * lines);
    for (auto _ : state) {
        dpwt(x.data(), n, ncols, 0, J, f.gt.data(), f.ht.data(), f.mt(), f.m(), w.data(), scratch.data(), lines);
        benchmark::DoNotOptimize(w.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(x.size()));
}

// low and high: the scratch halves the kernel takes (n/2 a line and none now, n and n before).
void run_recompose(benchmark::State& state, Inverse idpwt, int low_size, int high_size, bool threaded) {
    const Threads threads(state, threaded);
    const int J = static_cast<int>(state.range(0)), n = 1 << J, ncols = static_cast<int>(state.range(1));
    const Pair f = nine_seven();
    const auto w = noise(static_cast<size_t>(n) * ncols);
    const int lines = symmetric::scratch_lines(n, ncols);
    std::vector<double> x(w.size()), low(static_cast<size_t>(low_size) * lines), high(high_size);
    for (auto _ : state) {
        idpwt(w.data(), n, ncols, 0, J, f.g.data(), f.h.data(), f.mt(), f.m(), x.data(), low.data(),
              high.empty() ? nullptr : high.data(), lines);
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(w.size()));
}

void BM_SymmetricDecompose(benchmark::State& s) { run_decompose(s, symmetric::dpwt, true); }
void BM_SymmetricDecompose_Reference(benchmark::State& s) { run_decompose(s, reference_dpwt, false); }
void BM_SymmetricRecompose(benchmark::State& s) {
    run_recompose(s, symmetric::idpwt, (1 << s.range(0)) / 2, 0, true);
}
void BM_SymmetricRecompose_Reference(benchmark::State& s) {
    run_recompose(s, reference_idpwt, 1 << s.range(0), 1 << s.range(0), false);
}

// Sizes by thread counts (1, 2, 4, 8, all); the references on one thread. Wall time: the
// threads' work is what is waited for.
void sizes_and_threads(benchmark::internal::Benchmark* b) {
    for (const auto& size : {std::vector<int64_t>{20, 1}, {19, 1}, {18, 1}, {16, 1}, {14, 64}, {10, 64}, {10, 16},
                             {10, 1}})
        for (int64_t t : {1, 2, 4, 8, 0}) b->Args({size[0], size[1], t});
    b->UseRealTime()->Unit(benchmark::kMicrosecond);
}
#define REFERENCE_SIZES ->Args({20, 1})->Args({14, 64})->Args({10, 1})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_SymmetricDecompose)->Apply(sizes_and_threads);
BENCHMARK(BM_SymmetricDecompose_Reference) REFERENCE_SIZES;
BENCHMARK(BM_SymmetricRecompose)->Apply(sizes_and_threads);
BENCHMARK(BM_SymmetricRecompose_Reference) REFERENCE_SIZES;

}  // namespace
