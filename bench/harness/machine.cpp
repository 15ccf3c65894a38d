/*
 * Measures what the core can reach so that a case's time can be set against a floor. Copy
 * bandwidth is sampled over growing working sets and the arithmetic rate comes from independent
 * vector chains; both first grow a repeat count until a run is long enough to time, then keep the
 * best of several batches. Machine turns the figures into seconds for a given number of bytes or
 * operations.
 */
#include "bench/harness/machine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <vector>

#include "kernels/simd/vec.h"

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Twelve independent chains of a multiply followed by a separate add: enough to cover the
// latency of both on every path, so that the units' throughput is what is measured.
constexpr int kChains = 12;

template <int W>
CASCADE_INLINE double chains_body(long iterations) {
    using V = simd::vec<W>;
    V a[kChains];
    for (int k = 0; k < kChains; ++k) a[k] = simd::splat<W>(1.0 + k * 1e-3);
    // Each step pulls a value toward c / (1 - b) = 1e-9 / 1e-7 = 0.01, so the chains neither
    // overflow nor sink into denormals, which would slow the units down.
    const V b = simd::splat<W>(0.9999999), c = simd::splat<W>(1e-9);
    for (long i = 0; i < iterations; ++i) {
#pragma GCC unroll 12
        for (int k = 0; k < kChains; ++k) a[k] = a[k] * b + c;
    }
    // Every chain and lane enters the result, so the compiler cannot drop any of the work.
    V s = a[0];
    for (int k = 1; k < kChains; ++k) s += a[k];
    double total = 0.0;
    for (int lane = 0; lane < W; ++lane) total += s[lane];
    return total;
}

CASCADE_DISPATCH(double, chains, chains_body, (long iterations), (iterations))

int active_width() {
    switch (simd::active()) {
        case simd::Path::avx512: return 8;
        case simd::Path::avx2: return 4;
        default: return 2;
    }
}

double peak_flops(double batch_seconds, int batches) {
    // Must agree with the width chains is dispatched to: 2 * 12 * 8 = 192 operations per iteration
    // on avx512, 96 on avx2, 48 otherwise.
    const double flops_per_iteration = 2.0 * kChains * active_width();
    long iterations = 1000;
    volatile double sink = 0;
    for (;;) {  // size one batch
        const Clock::time_point start = Clock::now();
        sink = sink + chains(iterations);
        // Sizing stops at a quarter of the batch time; the timed batches below then run four times
        // as many iterations.
        if (seconds_since(start) >= batch_seconds / 4) break;
        iterations *= 4;
    }
    double best = 0;
    for (int b = 0; b < batches; ++b) {
        const Clock::time_point start = Clock::now();
        sink = sink + chains(iterations * 4);
        best = std::max(best, flops_per_iteration * iterations * 4 / seconds_since(start));
    }
    return best;
}

double copy_bandwidth(double bytes, double batch_seconds, int batches) {
    const size_t each = static_cast<size_t>(bytes / 2);
    // Filling both buffers touches their pages, so page faults fall outside the timing.
    std::vector<char> from(each, 1), to(each, 2);
    long reps = 1;
    for (;;) {
        const Clock::time_point start = Clock::now();
        for (long r = 0; r < reps; ++r) {
            std::memcpy(to.data(), from.data(), each);
            // Tells the compiler that the destination is read, so the repeated identical copies
            // are not removed.
            asm volatile("" : : "r"(to.data()) : "memory");
        }
        if (seconds_since(start) >= batch_seconds / 4) break;
        reps *= 2;
    }
    reps *= 4;
    double best = 0;
    for (int b = 0; b < batches; ++b) {
        const Clock::time_point start = Clock::now();
        for (long r = 0; r < reps; ++r) {
            std::memcpy(to.data(), from.data(), each);
            asm volatile("" : : "r"(to.data()) : "memory");
        }
        best = std::max(best, 2.0 * static_cast<double>(each) * reps / seconds_since(start));
    }
    return best;
}

std::string cpu_model() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos) return line.substr(line.find_first_not_of(" \t", colon + 1));
        }
    }
    return "unknown processor";
}

}  // namespace

double Machine::streaming_seconds(double bytes) const {
    for (const Bandwidth& b : bandwidth)
        if (bytes <= b.bytes) return bytes / b.bytes_per_second;
    // Needs at least one measured size: a Machine from machine_identity has none, so this is for
    // results of measure_machine.
    return bytes / bandwidth.back().bytes_per_second;
}

Machine machine_identity() {
    Machine m;
    m.cpu = cpu_model();
    m.path = simd::name(simd::active());
    return m;
}

Machine measure_machine(bool quick) {
    Machine m = machine_identity();
    const double batch = quick ? 0.01 : 0.02;
    const int batches = quick ? 3 : 5;
    // Must stay in increasing order, because streaming_seconds takes the first size that fits.
    for (double kib : {32.0, 128.0, 512.0, 2048.0, 8192.0, 32768.0, 131072.0, 262144.0})
        m.bandwidth.push_back({kib * 1024, copy_bandwidth(kib * 1024, batch, batches)});
    m.flops_per_second = peak_flops(batch * 2, batches);
    return m;
}

}  // namespace harness
