// The tables the trigonometric kernels keep between calls: the same bits as the tables a
// call builds for itself (and, for the DCT-IV, as the recurrences of four1 and realft
// produce them step by step), shared between callers, bounded, and safe to ask for from
// several threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "kernels/cosine_packets/local_cosine.h"
#include "kernels/trig/dct.h"
#include "kernels/trig/dct4.h"
#include "kernels/trig/kept_tables.h"
#include "tests/literal/cosine_packets.h"
#include "tests/literal/trig.h"
#include "tests/unit/trig_testing.h"

namespace {

using trig_testing::first_difference;
using trig_testing::uniform;
using Vec = std::vector<double>;

TEST(TrigKeptTables, DctTablesAreTheAreaAFreshCallBuilds) {
    for (int m = 0; m <= 16; ++m) {
        const int n = 1 << m;
        Vec x = uniform(n, 40 + m), y(n), q(trig::dct_table_size(m), 0.0);
        literal::dct(x.data(), y.data(), m, q.data());  // builds every table into the zeroed area
        if (m == 0) q.assign(q.size(), 0.0);             // n = 1 builds nothing
        const auto kept = trig::kept_dct_tables(m);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->m, m);
        EXPECT_EQ(first_difference(kept->area, q.data(), static_cast<long>(q.size())), -1) << "n = " << n;
        EXPECT_EQ(trig::kept_dct_tables(m).get(), kept.get()) << "asked again, the same tables";
    }
}

// four1's two-term recurrence from w = 1, for sub-transforms of `values` complex values.
struct Chain {
    double wr, wi, wpr, wpi;
    void advance() {
        const double wr_new = (wr * wpr - wi * wpi) + wr;
        const double wi_new = (wi * wpr + wr * wpi) + wi;
        wr = wr_new;
        wi = wi_new;
    }
};

Chain four1_chain(long values) {
    const double theta = 6.28318530717959 / static_cast<double>(2 * values);
    const double t = std::sin(0.5 * theta);
    return {1.0, 0.0, -2.0 * t * t, std::sin(theta)};
}

// realft's, for 8n reals, at its first step.
Chain realft_chain(long n) {
    const double theta = 3.141592653589793 / static_cast<double>(4 * n);
    const double t = std::sin(0.5 * theta);
    const double wpr = -2.0 * t * t;
    return {1.0 + wpr, std::sin(theta), wpr, std::sin(theta)};
}

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(TrigKeptTables, Dct4TablesAreTheRecurrencesOfTheFft) {
    for (int n = 16; n <= (1 << 16); n *= 2) {
        SCOPED_TRACE(testing::Message() << "n = " << n);
        const auto kept = trig::kept_dct4_tables(n);
        ASSERT_TRUE(kept);
        const trig::Dct4Tables& t = *kept;
        // Pass H keeps the odd twiddles 1, 3, .., H - 1 of the recurrence for 2H values.
        long bad = 0;
        for (long H = 4; H <= n; H *= 2) {
            Chain c = four1_chain(H);
            for (long e = 0; e < H / 2; ++e) {
                c.advance();
                bad += !same(t.passes[H - 4 + e], c.wr) + !same(t.passes[H - 4 + H / 2 + e], c.wi);
                c.advance();
            }
        }
        EXPECT_EQ(bad, 0) << "pass twiddles";
        // The last pass (2n values) and the unpacking keep their state every 16 steps.
        const long segments = n / 8;
        Chain last = four1_chain(2L * n), unpack = realft_chain(n);
        EXPECT_TRUE(same(t.last_step[0], last.wpr) && same(t.last_step[1], last.wpi));
        EXPECT_TRUE(same(t.unpack_step[0], unpack.wpr) && same(t.unpack_step[1], unpack.wpi));
        for (long s = 0; s < segments; ++s) {
            bad += !same(t.last[s], last.wr) + !same(t.last[segments + s], last.wi);
            bad += !same(t.unpack[s], unpack.wr) + !same(t.unpack[segments + s], unpack.wi);
            for (int i = 0; i < 16; ++i) {
                last.advance();
                unpack.advance();
            }
        }
        EXPECT_EQ(bad, 0) << "kept recurrence states";
        // And what a call builds for itself is the same.
        Vec storage(trig::dct4_table_size(n), -1.0);
        const trig::Dct4Tables built = trig::build_dct4_tables(n, storage.data());
        EXPECT_EQ(first_difference(built.passes, t.passes, trig::dct4_table_size(n)), -1);
    }
    EXPECT_EQ(trig::dct4_table_size(8), 0);
}

// A view for the cache's own tests: its "tables" are their length, repeated.
struct Fill {
    int n = 0;
    const double* values = nullptr;
};
int builds = 0;
Fill fill(int n, double* storage) {
    ++builds;
    storage[0] = n;
    return {n, storage};
}

TEST(TrigKeptTables, TheCacheKeepsTheMostRecentLengthsWithinItsBound) {
    trig::KeptTables<Fill> cache(100 * sizeof(double));  // room for 100 doubles
    builds = 0;
    const auto a = cache.get(1, 40, fill), b = cache.get(2, 40, fill);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(cache.get(1, 40, fill).get(), a.get());  // kept: not built again
    EXPECT_EQ(builds, 2);
    const auto c = cache.get(3, 40, fill);  // 120 doubles: the least recently used (2) goes
    EXPECT_EQ(cache.bytes(), static_cast<long long>(80 * sizeof(double)));
    int lengths[32];
    ASSERT_EQ(cache.kept(lengths, 32), 2);
    EXPECT_EQ(lengths[0], 3);
    EXPECT_EQ(lengths[1], 1);
    EXPECT_EQ(b->values[0], 2.0);  // what a caller holds stays valid after the cache lets go
    EXPECT_FALSE(cache.get(4, 101, fill)) << "larger than the bound: never kept";
    EXPECT_EQ(cache.get(2, 40, fill)->values[0], 2.0);
    EXPECT_EQ(builds, 4);
    cache.clear();
    EXPECT_EQ(cache.bytes(), 0);
    // The library's own caches never keep tables beyond their bound: those of a DCT-IV of
    // 2^23 values (168 MB) are refused before anything is allocated.
    EXPECT_FALSE(trig::kept_dct4_tables(1 << 23));
    EXPECT_LE(trig::kept_dct4_cache().bytes(), trig::kKeptTableBytes);
    EXPECT_LE(trig::kept_dct_cache().bytes(), trig::kKeptTableBytes);
}

// Eight threads at once, each on lengths of its own and some shared, through caches emptied
// first so that the tables are built while others ask: every result has the bits of the
// same call made alone.
TEST(TrigKeptTables, ConcurrentCallersGetTheSingleThreadResults) {
    struct Job {
        int kind;  // 0..3 the Hartley-based transforms, 4 the DCT-IV, 5 the cosine packet pair
        int m;
        Vec x, want, got;
    };
    std::vector<Job> jobs;
    for (int i = 0; i < 8; ++i) jobs.push_back({i % 6, 6 + (i * 5) % 11, {}, {}, {}});
    jobs.push_back({4, 12, {}, {}, {}});  // the same length as another thread's DCT-IV
    const auto run = [](Job& j, bool kept) {
        const int n = 1 << j.m;
        if (j.kind < 4) {
            using Literal = void (*)(double*, double*, int, double*);
            using Tabled = void (*)(double*, double*, int, const trig::DctTables&);
            const Literal slow[] = {literal::dct, literal::idct, literal::dst, literal::idst};
            const Tabled fast[] = {trig::dct, trig::idct, trig::dst, trig::idst};
            Vec x = j.x, y(n), q(trig::dct_table_size(j.m), 0.0);
            if (kept) fast[j.kind](x.data(), y.data(), j.m, *trig::kept_dct_tables(j.m));
            else slow[j.kind](x.data(), y.data(), j.m, q.data());
            return x;
        }
        if (j.kind == 4) {
            Vec y(n), w(8 * n);
            if (kept) trig::CosineTransform4(j.x.data(), y.data(), w.data(), n, *trig::kept_dct4_tables(n));
            else literal::CosineTransform4(j.x.data(), y.data(), w.data(), n);
            return y;
        }
        const int D = 3;
        Vec T(static_cast<size_t>(n) * (D + 1)), out(n), s(14L * n);
        double* b = s.data();
        if (kept) {
            trig::Dct4Levels levels;
            Vec spare(trig::keep_dct4_levels(n, D, &levels) + 1);
            trig::build_dct4_levels(&levels, spare.data());
            cosine_packets::LocalCosineTree(j.x.data(), T.data(), b, b + 4 * n, b + 5 * n, b + 6 * n, b + 7 * n, D,
                                            n, levels);
            cosine_packets::cpsynthesis(T.data(), n, D, out.data(), b, b + n, b + 2 * n, b + 3 * n, b + 4 * n,
                                        b + 5 * n, b + 6 * n, levels);
        } else {
            cosine_packets_literal::LocalCosineTree(j.x.data(), T.data(), b, b + 8 * n, b + 9 * n, b + 10 * n,
                                                    b + 11 * n, D, n);
            cosine_packets_literal::cpsynthesis(T.data(), n, D, out.data(), b, b + n, b + 2 * n, b + 3 * n,
                                                b + 4 * n, b + 5 * n, b + 6 * n);
        }
        T.insert(T.end(), out.begin(), out.end());
        return T;
    };
    for (size_t i = 0; i < jobs.size(); ++i) {
        jobs[i].x = uniform(1 << jobs[i].m, 900 + static_cast<unsigned>(i));
        jobs[i].want = run(jobs[i], false);
    }
    for (int round = 0; round < 3; ++round) {
        trig::kept_dct_cache().clear();
        trig::kept_dct4_cache().clear();
        std::vector<std::thread> threads;
        for (Job& j : jobs)
            threads.emplace_back([&j, &run] {
                for (int r = 0; r < 4; ++r) j.got = run(j, true);
            });
        for (std::thread& t : threads) t.join();
        for (size_t i = 0; i < jobs.size(); ++i)
            EXPECT_EQ(first_difference(jobs[i].got.data(), jobs[i].want.data(), static_cast<long>(jobs[i].want.size())),
                      -1)
                << "job " << i << " kind " << jobs[i].kind << " n = " << (1 << jobs[i].m);
    }
}

}  // namespace
