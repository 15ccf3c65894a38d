// The packet table and its synthesis: against the slow reference bit for bit, the worked
// layout in sequency order, the Walsh functions, energy, and rebuilding from bases.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernels/packets/packets.h"
#include "kernels/parallel/pool.h"
#include "kernels/periodic/filters.h"
#include "tests/literal/packets.h"
#include "tests/support/call.h"
#include "tests/support/paths.h"
#include "tests/unit/guarded_buffer.h"
#include "tests/support/filters.h"

namespace {

using support::highpass;
using support::log2_of;

using Vec = std::vector<double>;

Vec table_of(const Vec& x, int D, const Vec& h) { return guarded::table_of(packets::wpd, x, D, h, 3); }

Vec rebuild(const Vec& table, int n, const Vec& h) { return guarded::rebuilt_from(packets::wpsynthesis, table, n, h, 3); }

using guarded::rows_of;

// The table with only the given (column, first row, count) ranges kept.
struct Range {
    int column, first_row, count;
};
Vec keep_only(const Vec& table, int n, const std::vector<Range>& kept) {
    Vec out(table.size(), 0.0);
    for (const Range& r : kept)
        for (int i = 0; i < r.count; ++i) {
            const long long at = static_cast<long long>(r.column) * n + r.first_row + i;
            out[at] = table[at];
        }
    return out;
}

// The packet named by its filter path, first step first: 'L' low-pass, 'H' high-pass.
Vec along_path(const Vec& x, const std::string& path, const Vec& h) {
    const Vec g = highpass(h);
    Vec y = x;
    for (char step : path) {
        Vec next(y.size() / 2);
        const int b = static_cast<int>(y.size());
        if (step == 'L')
            periodic::downlo(y.data(), b, h.data(), static_cast<int>(h.size()), next.data());
        else
            periodic::downhi(y.data(), b, g.data(), static_cast<int>(g.size()), next.data());
        y = next;
    }
    return y;
}

double max_error(const Vec& a, const Vec& b) {
    double e = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) e = std::fmax(e, std::fabs(a[i] - b[i]));
    return e;
}

Vec scaled(const Vec& x, double factor) {
    Vec y = x;
    for (double& v : y) v *= factor;
    return y;
}

TEST(PacketKernels, MatchTheReferenceBitForBit) {
    unsigned seed = 100;
    for (int n : {1, 2, 4, 8, 16, 32, 128}) {
        const int J = log2_of(n);
        for (int m : {0, 1, 2, 3, 4, 7, 8, 20}) {
            for (int D = 0; D <= J; ++D) {
                const Vec x = support::random_values(n, seed++);
                const Vec h = support::random_values(m, seed++);
                EXPECT_TRUE(guarded::same_bits(table_of(x, D, h), literal::packets::wpd(x, D, h)))
                    << "wpd n " << n << " D " << D << " m " << m;
                const Vec table = support::random_values(static_cast<long long>(n) * (D + 1), seed++);
                EXPECT_TRUE(guarded::same_bits(rebuild(table, n, h), literal::packets::wpsynthesis(table, n, h)))
                    << "wpsynthesis n " << n << " D " << D << " m " << m;
            }
        }
    }
}

// `values` at `offset` (0 or 1) doubles into a buffer framed by sentinels, so that kernels meet
// pointers on and off a 16-byte boundary and writes outside show.
struct Offset {
    Vec store;
    int at;
    std::size_t size;
    Offset(const Vec& values, int offset)
        : store(values.size() + 4, guarded::kSentinel), at(offset + 1), size(values.size()) {
        std::copy(values.begin(), values.end(), store.begin() + at);
    }
    double* data() { return store.data() + at; }
    Vec values() const { return Vec(store.begin() + at, store.begin() + at + static_cast<long>(size)); }
    bool frame_intact() const {
        for (std::size_t i = 0; i < store.size(); ++i)
            if ((i < static_cast<std::size_t>(at) || i >= at + size) && store[i] != guarded::kSentinel) return false;
        return true;
    }
};

// Both kernels on every vector path against the reference, bit for bit: every length up to
// 512 and one of several tiles (2^15), every depth where the reference stays cheap, filters
// from empty to longer than the signal, every pointer on and off a 16-byte boundary; the
// scratch is what the kernels are documented to need (n for the table, 2n for the synthesis).
TEST(PacketKernels, EveryVectorPathMatchesTheReferenceBitForBit) {
    testing_support::for_each_path([] {
        unsigned seed = 700;
        for (int n = 1; n <= 1 << 15; n *= 2) {
            if (n > 512 && n < (1 << 15)) continue;
            const int J = log2_of(n);
            for (int m : {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 17, n - 1, n, n + 1, 2 * n + 3}) {
                if (m < 0 || (n == 1 << 15 && m != 1 && m != 4 && m != 17)) continue;
                for (int D = 0; D <= J; ++D) {
                    const int offset = (n + m + D) % 2;
                    SCOPED_TRACE(testing::Message() << "n " << n << " m " << m << " D " << D << " offset " << offset);
                    const Vec x = support::random_values(n, seed++), h = support::random_values(m, seed++);
                    const Vec g = highpass(h);
                    Offset xs(x, offset), gs(g, 1 - offset), hs(h, offset);
                    // the reference filters every packet along its own path: keep its cost bounded
                    if (static_cast<double>(D + 1) * (D + 1) * n * (m + 1) <= 1e6) {
                        Offset table(Vec(static_cast<std::size_t>(n) * (D + 1), 7.0), offset);
                        Offset scratch(Vec(static_cast<std::size_t>(n), 3.0), 1 - offset);
                        packets::wpd(xs.data(), n, D, gs.data(), hs.data(), m, table.data(), scratch.data());
                        ASSERT_TRUE(table.frame_intact() && scratch.frame_intact()) << "wpd wrote outside";
                        ASSERT_TRUE(guarded::same_bits(table.values(), literal::packets::wpd(x, D, h))) << "wpd";
                    }
                    if (static_cast<double>(D + 1) * n * (m + 1) <= 1e6) {
                        const Vec t = support::random_values(static_cast<long long>(n) * (D + 1), seed++);
                        Offset table(t, 1 - offset), out(Vec(static_cast<std::size_t>(n), 7.0), offset);
                        Offset scratch(Vec(2 * static_cast<std::size_t>(n), 3.0), 1 - offset);
                        packets::wpsynthesis(out.data(), n, D, gs.data(), hs.data(), m, table.data(), scratch.data());
                        ASSERT_TRUE(out.frame_intact() && scratch.frame_intact()) << "wpsynthesis wrote outside";
                        ASSERT_TRUE(guarded::same_bits(out.values(), literal::packets::wpsynthesis(t, n, h)))
                            << "wpsynthesis";
                    }
                }
            }
        }
    });
}

// n = 8, D = 3: the packets named by their paths stand in sequency order.
TEST(PacketKernels, WorkedLayoutForEightSamplesToDepthThree) {
    const Vec x = support::random_values(8, 111);
    const Vec h = support::random_values(4, 112);
    const Vec table = table_of(x, 3, h);
    const std::vector<std::vector<std::string>> slots = {
        {""},
        {"L", "H"},
        {"LL", "LH", "HH", "HL"},
        {"LLL", "LLH", "LHH", "LHL", "HHL", "HHH", "HLH", "HLL"},
    };
    for (int d = 0; d <= 3; ++d) {
        const int length = 8 >> d;
        for (int k = 0; k < (1 << d); ++k)
            EXPECT_EQ(rows_of(table, 8, d, k * length, length), along_path(x, slots[d][k], h))
                << "column " << d << " slot " << k << " should hold " << slots[d][k];
    }
}

int sign_changes(const Vec& w) {
    int changes = 0;
    for (std::size_t i = 1; i < w.size(); ++i) changes += (w[i] > 0) != (w[i - 1] > 0);
    return changes;
}

// With Haar, slot k of the last column is the inner product with the Walsh function of
// exactly k sign changes.
TEST(PacketKernels, HaarTableEndsInWalshFunctionsInSequencyOrder) {
    for (int n : {8, 16}) {
        const int J = log2_of(n);
        std::vector<Vec> walsh(n, Vec(n));
        for (int i = 0; i < n; ++i) {
            Vec unit(n, 0.0);
            unit[i] = 1.0;
            const Vec table = table_of(unit, J, support::haar());
            for (int k = 0; k < n; ++k) walsh[k][i] = table[static_cast<long long>(J) * n + k];
        }
        for (int k = 0; k < n; ++k) {
            for (double v : walsh[k]) EXPECT_NEAR(std::fabs(v), 1.0 / std::sqrt(n), 1e-15) << "n " << n << " k " << k;
            EXPECT_EQ(sign_changes(walsh[k]), k) << "n " << n;
        }
    }
}

TEST(PacketKernels, EveryColumnKeepsTheEnergyOfTheSignal) {
    const int n = 64;
    const Vec x = support::random_values(n, 121);
    const Vec table = table_of(x, 6, support::daubechies4());
    double energy = 0.0;
    for (double v : x) energy += v * v;
    for (int d = 0; d <= 6; ++d) {
        double column_energy = 0.0;
        for (double v : rows_of(table, n, d, 0, n)) column_energy += v * v;
        EXPECT_NEAR(column_energy, energy, 1e-12 * energy) << "column " << d;
    }
}

// The ranges of one basis: each node is kept whole or split into its two children.
void grow_basis(int d, int slot, int D, int n, std::mt19937& random, std::vector<Range>& basis) {
    if (d == D || random() % 3 == 0) {
        const int length = n >> d;
        basis.push_back({d, slot * length, length});
        return;
    }
    grow_basis(d + 1, 2 * slot, D, n, random, basis);
    grow_basis(d + 1, 2 * slot + 1, D, n, random, basis);
}

TEST(PacketKernels, BasesMixedFromSeveralLevelsRebuildTheSignal) {
    const Vec h = support::daubechies4();
    const Vec x8 = support::random_values(8, 131);
    const Vec t8 = table_of(x8, 3, h);
    EXPECT_LT(max_error(rebuild(keep_only(t8, 8, {{1, 0, 4}, {2, 4, 2}, {3, 6, 1}, {3, 7, 1}}), 8, h), x8), 1e-14);
    EXPECT_LT(max_error(rebuild(keep_only(t8, 8, {{1, 0, 4}, {2, 4, 2}, {2, 6, 2}}), 8, h), x8), 1e-14);

    std::mt19937 random(7);
    const int n = 64, D = 6;
    const Vec x = support::random_values(n, 132);
    const Vec table = table_of(x, D, h);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<Range> basis;
        grow_basis(0, 0, D, n, random, basis);
        EXPECT_LT(max_error(rebuild(keep_only(table, n, basis), n, h), x), 1e-13) << "trial " << trial;
    }
}

// The flip rule decides which rows feed the low-pass synthesis: swapping them breaks it.
TEST(PacketKernels, ExchangedSlotsDoNotRebuild) {
    const Vec h = support::daubechies4();
    const Vec x = support::random_values(8, 141);
    Vec table = keep_only(table_of(x, 3, h), 8, {{1, 0, 4}, {2, 4, 2}, {2, 6, 2}});
    for (int i = 0; i < 2; ++i) std::swap(table[2 * 8 + 4 + i], table[2 * 8 + 6 + i]);
    EXPECT_GT(max_error(rebuild(table, 8, h), x), 0.1);
}

TEST(PacketKernels, WholeColumnsRebuildOnceAndTheFullTableDPlusOneTimes) {
    const Vec h = support::daubechies4();
    const int n = 32;
    const Vec x = support::random_values(n, 151);
    for (int D = 0; D <= 5; ++D) {
        const Vec table = table_of(x, D, h);
        EXPECT_LT(max_error(rebuild(table, n, h), scaled(x, D + 1)), 1e-13) << "D " << D;
        for (int d = 0; d <= D; ++d)
            EXPECT_LT(max_error(rebuild(keep_only(table, n, {{d, 0, n}}), n, h), x), 1e-13)
                << "column " << d << " of depth " << D;
    }
}

TEST(PacketKernels, DepthZeroCopiesBothWays) {
    const Vec x = support::random_values(8, 161);
    const Vec h = support::random_values(4, 162);
    EXPECT_EQ(table_of(x, 0, h), x);
    EXPECT_EQ(rebuild(x, 8, h), x);
}

// Both kernels on 2, 3, 7 and all threads give the one-thread bits, every buffer guarded and
// the synthesis given exactly its 2n of scratch: tables just below and just above the size
// where a call starts to split (2^21 values), levels done whole and in tiles, the first levels'
// packets cut into parts (a part's edge outputs made again by the formula), filters from empty
// to longer than those edges.
TEST(PacketKernels, ThreadsGiveTheOneThreadBits) {
    struct Case {
        int J, D, m;
    };
    const Case cases[] = {{18, 6, 2}, {18, 7, 3}, {17, 16, 0}, {18, 7, 40}};
    unsigned seed = 900;
    for (const Case& c : cases) {
        const int n = 1 << c.J;
        SCOPED_TRACE(testing::Message() << "n 2^" << c.J << " D " << c.D << " m " << c.m);
        const Vec x = support::random_values(n, seed++), h = support::random_values(c.m, seed++);
        const Vec t = support::random_values(static_cast<long long>(n) * (c.D + 1), seed++);
        parallel::set_threads(1);
        const Vec want_table = guarded::table_of(packets::wpd, x, c.D, h, 0);
        const Vec want_signal = guarded::rebuilt_from(packets::wpsynthesis, t, n, h, 2);
        for (int threads : {2, 3, 7, 0}) {
            parallel::set_threads(threads);
            EXPECT_TRUE(guarded::same_bits(guarded::table_of(packets::wpd, x, c.D, h, 0), want_table))
                << "wpd on " << threads << " threads";
            EXPECT_TRUE(guarded::same_bits(guarded::rebuilt_from(packets::wpsynthesis, t, n, h, 2), want_signal))
                << "wpsynthesis on " << threads << " threads";
        }
    }
    parallel::set_threads(0);
}

}  // namespace
