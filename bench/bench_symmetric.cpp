// Symmetric biorthogonal transforms with the 9/7 pair: one long signal, and a matrix of
// 64 signals transformed column by column.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "kernels/symmetric/filters.h"
#include "kernels/symmetric/transforms.h"
#include "tests/support/biorthogonal.h"

namespace {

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

// Arguments: J (rows = 2^J) and the number of columns; level 0.
void BM_SymmetricDecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0)), n = 1 << J, ncols = static_cast<int>(state.range(1));
    const Pair f = nine_seven();
    const auto x = noise(static_cast<size_t>(n) * ncols);
    std::vector<double> w(x.size()), scratch(n);
    for (auto _ : state) {
        symmetric::dpwt(x.data(), n, ncols, 0, J, f.gt.data(), f.ht.data(), f.mt(), f.m(), w.data(), scratch.data());
        benchmark::DoNotOptimize(w.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(x.size()));
}
BENCHMARK(BM_SymmetricDecompose)->Args({20, 1})->Args({14, 64})->Unit(benchmark::kMillisecond);

void BM_SymmetricRecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0)), n = 1 << J, ncols = static_cast<int>(state.range(1));
    const Pair f = nine_seven();
    const auto w = noise(static_cast<size_t>(n) * ncols);
    std::vector<double> x(w.size()), low(n), high(n);
    for (auto _ : state) {
        symmetric::idpwt(w.data(), n, ncols, 0, J, f.g.data(), f.h.data(), f.mt(), f.m(), x.data(), low.data(),
                         high.data());
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(w.size()));
}
BENCHMARK(BM_SymmetricRecompose)->Args({20, 1})->Args({14, 64})->Unit(benchmark::kMillisecond);

}  // namespace
