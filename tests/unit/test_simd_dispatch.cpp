/*
 * Checks the choice of vector path: names parse back to their path, only supported paths can be
 * forced, and the active path is the one the environment says to expect. The active path is shared
 * state, so the forcing test puts the earlier one back after each step. A last test checks that
 * filling a vector with -0.0 keeps the sign in every lane.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "kernels/simd/dispatch.h"
#include "kernels/simd/vec.h"

namespace {

TEST(SimdDispatch, NamesReadBack) {
    for (int i = 0; i < simd::kPathCount; ++i) {
        const simd::Path p = static_cast<simd::Path>(i);
        simd::Path q;
        ASSERT_TRUE(simd::parse(simd::name(p), &q));
        EXPECT_EQ(q, p);
    }
    // Near misses in case, length or spacing must be refused, not matched by prefix.
    simd::Path q;
    for (const char* bad : {"", "AVX2", "avx", "sse2 ", "avx5120"}) EXPECT_FALSE(simd::parse(bad, &q)) << bad;
}

TEST(SimdDispatch, OnlySupportedPathsCanBeForced) {
    const simd::Path before = simd::active();
    EXPECT_TRUE(simd::supported(simd::Path::sse2));
    EXPECT_TRUE(simd::supported(simd::best()));
    for (int i = 0; i < simd::kPathCount; ++i) {
        const simd::Path p = static_cast<simd::Path>(i);
        EXPECT_EQ(simd::force(p), simd::supported(p));
        EXPECT_EQ(simd::active(), simd::supported(p) ? p : before);
        // Restored each time, so a refused path is compared with the original one.
        simd::force(before);
    }
}

// Run by CTest with CASCADE_SIMD set and CASCADE_SIMD_EXPECT naming the path that must be
// chosen (the setting, or the best path when the processor lacks it or the setting is bad).
TEST(SimdDispatch, FollowsTheSetting) {
    const char* expect = std::getenv("CASCADE_SIMD_EXPECT");
    if (expect == nullptr) GTEST_SKIP() << "run by CTest with CASCADE_SIMD set";
    simd::Path want;
    if (std::string(expect) == "best") want = simd::best();
    else ASSERT_TRUE(simd::parse(expect, &want));
    // An expected path the processor lacks falls back to the best one.
    if (!simd::supported(want)) want = simd::best();
    EXPECT_EQ(simd::active(), want);
}

}  // namespace

namespace {

template <int W>
void expect_negative_zero_lanes() {
    const simd::vec<W> v = simd::splat<W>(-0.0);
    // Uses signbit because -0.0 == 0.0 is true.
    for (int i = 0; i < W; ++i) EXPECT_TRUE(std::signbit(v[i])) << "lane " << i << " of " << W;
}

TEST(SimdVectors, SplatKeepsTheSignOfZero) {
    expect_negative_zero_lanes<2>();
    expect_negative_zero_lanes<4>();
    expect_negative_zero_lanes<8>();
}

}  // namespace
