// Periodic transforms at the sizes users run them: a long signal and a megapixel image.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernels/periodic/filters.h"
#include "kernels/periodic/transforms.h"

namespace {

// Eight-tap Daubechies low-pass filter.
const std::vector<double> kDaubechies8 = {0.2303778133088964, 0.7148465705529154, 0.6308807679298587,
                                          -0.0279837694168599, -0.1870348117190931, 0.0308413818355607,
                                          0.0328830116668852, -0.0105974017850690};

std::vector<double> noise(size_t n) {
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = uniform(generator);
    return v;
}

std::vector<double> highpass() {
    std::vector<double> g(kDaubechies8.size());
    periodic::mirrorfilt(kDaubechies8.data(), g.data(), static_cast<int>(g.size()));
    return g;
}

void BM_CircDecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = 1 << J;
    const auto x = noise(n);
    const auto g = highpass();
    std::vector<double> y(n), scratch(n);
    for (auto _ : state) {
        periodic::dpwt(x.data(), n, 1, 0, J, g.data(), kDaubechies8.data(), 8, y.data(), scratch.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CircDecompose)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_CircRecompose(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = 1 << J;
    const auto y = noise(n);
    const auto g = highpass();
    std::vector<double> x(n), low(n), high(n);
    for (auto _ : state) {
        periodic::idpwt(y.data(), n, 1, 0, J, g.data(), kDaubechies8.data(), 8, x.data(), low.data(), high.data());
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CircRecompose)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_CircDecompose2D(benchmark::State& state) {
    const int J = static_cast<int>(state.range(0));
    const int n = 1 << J;
    const auto image = noise(static_cast<size_t>(n) * n);
    const auto g = highpass();
    std::vector<double> out(static_cast<size_t>(n) * n), scratch(3 * static_cast<size_t>(n));
    for (auto _ : state) {
        periodic::dpwt2(image.data(), n, n, 0, J, g.data(), kDaubechies8.data(), 8, out.data(), scratch.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_CircDecompose2D)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
