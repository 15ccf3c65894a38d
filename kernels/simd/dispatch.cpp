/*
 * Keeps the process-wide instruction path in one atomic integer, read through active(). The first
 * read fills it from the processor probe, capped by the environment setting; force() overwrites
 * it, and if called first, the environment is never consulted. Parsing compares against name(), so
 * both share one set of spellings.
 */
#include "kernels/simd/dispatch.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace simd {

namespace {

constexpr int kUnset = -1;
std::atomic<int> chosen{kUnset};

bool cpu_has(Path p) {
#if CASCADE_HAVE_WIDE_PATHS
    switch (p) {
        case Path::sse2: return true;
        case Path::avx2: return __builtin_cpu_supports("avx2");
        case Path::avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                   __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
    }
    return false;
#else
    return p == Path::sse2;
#endif
}

Path initial_choice() {
    Path p = best();
    Path wanted;
    const char* setting = std::getenv("CASCADE_SIMD");
    // The setting can only lower the path: with best() at avx2 (1), "sse2" (0) wins but "avx512"
    // (2) does not. parse() must come first, since wanted is unset until it succeeds.
    if (setting != nullptr && parse(setting, &wanted) && static_cast<int>(wanted) < static_cast<int>(p)) p = wanted;
    return p;
}

}  // namespace

bool supported(Path p) { return cpu_has(p); }

Path best() {
    if (cpu_has(Path::avx512)) return Path::avx512;
    if (cpu_has(Path::avx2)) return Path::avx2;
    return Path::sse2;
}

Path active() {
    int p = chosen.load(std::memory_order_relaxed);
    if (p == kUnset) {
        int expected = kUnset;
        // Fails if another thread or force() stored a path meanwhile; the reload then returns that
        // one.
        chosen.compare_exchange_strong(expected, static_cast<int>(initial_choice()), std::memory_order_relaxed);
        p = chosen.load(std::memory_order_relaxed);
    }
    return static_cast<Path>(p);
}

bool force(Path p) {
    if (!supported(p)) return false;
    chosen.store(static_cast<int>(p), std::memory_order_relaxed);
    return true;
}

const char* name(Path p) {
    switch (p) {
        case Path::sse2: return "sse2";
        case Path::avx2: return "avx2";
        case Path::avx512: return "avx512";
    }
    return "unknown";
}

bool parse(const char* text, Path* p) {
    // Needs Path values to run from 0 to kPathCount - 1 without gaps.
    for (int i = 0; i < kPathCount; ++i) {
        const Path candidate = static_cast<Path>(i);
        if (std::strcmp(text, name(candidate)) == 0) {
            *p = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace simd
