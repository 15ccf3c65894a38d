// The one place that chooses the instruction set every vectorised kernel runs on.
//
// Every kernel with a vector path has one body, instantiated once per path below with the
// matching vector width; all paths give the same bits (each lane does the scalar operations
// of one output, in the scalar order, and no path contracts to fused multiply-add), so the
// choice changes speed only. The path is chosen once, on first use: the best the processor
// has, or the one named by the environment variable CASCADE_SIMD (sse2, avx2 or avx512; a
// path the processor lacks falls back to the best it has, an unknown value is ignored).
// Tests switch paths with force() to run each against the literal versions.
#pragma once

namespace simd {

enum class Path : int {
    sse2 = 0,    // two doubles a vector: the baseline of both the 64- and the 32-bit builds
    avx2 = 1,    // four doubles
    avx512 = 2,  // eight doubles (AVX-512 F, DQ, VL and BW, as every processor with AVX-512 has)
};
constexpr int kPathCount = 3;

// The path kernels run on now.
Path active();
// Whether this processor (and build) can run a path.
bool supported(Path p);
// The best path this processor has.
Path best();
// Runs every later kernel call on p, which must be supported (returns false otherwise and
// changes nothing). For tests and benchmarks; safe to call while no kernel runs.
bool force(Path p);
// "sse2", "avx2", "avx512".
const char* name(Path p);
// The path named by text, if any.
bool parse(const char* text, Path* p);

}  // namespace simd

// Function attributes for the bodies of each path.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CASCADE_HAVE_WIDE_PATHS 1
#define CASCADE_TARGET_AVX2 __attribute__((target("avx2")))
// DQ and BW let lane comparisons become vectors again (vpmovm2q) instead of scalar tests.
#define CASCADE_TARGET_AVX512 __attribute__((target("avx512f,avx512dq,avx512vl,avx512bw")))
#else
#define CASCADE_HAVE_WIDE_PATHS 0
#define CASCADE_TARGET_AVX2
#define CASCADE_TARGET_AVX512
#endif
