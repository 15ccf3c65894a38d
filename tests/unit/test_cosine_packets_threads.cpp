// The cosine packet table and its synthesis on several threads: the blocks of a level shared
// out, each thread with work areas of its own from the spare area, or the DCT-IV of each long
// block shared out in itself, give the one-thread bits for any thread count and any spare
// area, on every vector path.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "kernels/cosine_packets/local_cosine.h"
#include "kernels/parallel/pool.h"
#include "tests/support/paths.h"
#include "tests/unit/trig_testing.h"

namespace {

namespace cp = cosine_packets;
using Vec = std::vector<double>;

struct Shape {
    int J;  // n = 2^J
    int D;
};

// Below the split (2^12), at it (2^14), past it with many short blocks and a block of one
// sample (no bell), with a few blocks long enough for their DCT-IVs to share out (2^16, D = 1),
// and a depth past one sample a block (skipped levels).
const Shape kShapes[] = {{12, 5}, {14, 3}, {15, 15}, {15, 6}, {16, 1}, {13, 14}};

Vec signal(long n, unsigned seed) {
    Vec x = trig_testing::uniform(static_cast<int>(n), seed);
    x[0] = -0.0;
    x[n / 2] = -0.0;
    x[n / 3] = std::numeric_limits<double>::denorm_min();
    return x;
}

struct Results {
    Vec table;
    Vec rebuilt;
};

// The table of the signal and the synthesis from it, with the spare area the gateways give
// for the current thread count (scaled by `share`: less only means fewer threads).
Results run(const Shape& s, double share) {
    const int n = 1 << s.J;
    const Vec x = signal(n, 90 + s.J + s.D);
    trig::Dct4Levels levels;
    Vec built(trig::keep_dct4_levels(n, s.D, &levels));
    trig::build_dct4_levels(&levels, built.data());
    const int threads = parallel::threads();
    Results r;
    r.table.assign(static_cast<size_t>(n) * (s.D + 1), 0.0);
    {
        Vec w(4L * n), M(n / 2 + 1), P(n / 2 + 1), e(n), u(n);
        Vec spare(static_cast<size_t>(share * cp::tree_spare_doubles(n, s.D, threads)));
        cp::LocalCosineTree(x.data(), r.table.data(), w.data(), M.data(), P.data(), e.data(), u.data(), s.D, n,
                            levels, {spare.data(), static_cast<long long>(spare.size())});
    }
    const int D = s.D <= s.J ? s.D : s.J;
    r.rebuilt.assign(n, 1.0);
    Vec M(n / 2 + 1), P(n / 2 + 1), y(n), left(n), right(n), acc(n), w(4L * n);
    Vec spare(static_cast<size_t>(share * cp::synthesis_spare_doubles(n, D, threads)));
    cp::cpsynthesis(r.table.data(), n, D, r.rebuilt.data(), M.data(), P.data(), y.data(), left.data(), right.data(),
                    acc.data(), w.data(), levels, {spare.data(), static_cast<long long>(spare.size())});
    return r;
}

bool same_bits(const Vec& a, const Vec& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

TEST(CosinePacketsThreads, TableAndSynthesisGiveTheOneThreadBitsForAnyThreadCount) {
    for (const Shape& s : kShapes) {
        parallel::set_threads(1);
        const Results want = run(s, 1.0);
        testing_support::for_each_path([&] {
            for (int threads : {1, 2, 3, 7, 0}) {
                parallel::set_threads(threads);
                for (double share : {1.0, 0.5}) {
                    const Results got = run(s, share);
                    EXPECT_TRUE(same_bits(got.table, want.table))
                        << "table, n = 2^" << s.J << ", D = " << s.D << ", " << threads << " threads, spare " << share;
                    EXPECT_TRUE(same_bits(got.rebuilt, want.rebuilt))
                        << "synthesis, n = 2^" << s.J << ", D = " << s.D << ", " << threads << " threads, spare "
                        << share;
                }
            }
        });
    }
    parallel::set_threads(0);
}

TEST(CosinePacketsThreads, SpareAreasStayWithinTheirBounds) {
    for (int threads : {1, 2, 3, 8, 15, 64}) {
        for (const Shape& s : kShapes) {
            const long long n = 1LL << s.J;
            const int D = s.D <= s.J ? s.D : s.J;
            EXPECT_LT(cp::tree_spare_doubles(static_cast<int>(n), s.D, threads), 5 * n);
            EXPECT_LT(cp::synthesis_spare_doubles(static_cast<int>(n), D, threads), 8 * n);
            if (threads == 1) {
                EXPECT_EQ(cp::tree_spare_doubles(static_cast<int>(n), s.D, 1), 0);
                EXPECT_EQ(cp::synthesis_spare_doubles(static_cast<int>(n), D, 1), 0);
            }
        }
    }
}

}  // namespace
