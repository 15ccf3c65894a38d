// The best basis: the bottom-up search against every basis of small trees, its tie rule, the
// known answers (one packet, white noise, rebuilding from the chosen basis), the table of one
// basis, and both plug-ins through the embedded host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kernels/companions/best_basis.h"
#include "kernels/companions/filters.h"
#include "tests/support/call.h"

namespace {

using namespace support;
using embedded::text;
using Vec = std::vector<double>;
using Block = std::pair<int, int>;  // depth, index
using Basis = std::vector<Block>;

// Every basis of the subtree below block (d, b), each top to bottom.
std::vector<Basis> every_basis(int d, int b, int D) {
    // Keeping the block whole is one basis; the others pair each basis of the upper child with
    // each of the lower. The count is 1 plus the square of the count one level down: 1, 2, 5, 26
    // for zero to three levels, so D has to stay small.
    std::vector<Basis> all = {{{d, b}}};
    if (d == D) return all;
    for (const Basis& first : every_basis(d + 1, 2 * b, D))
        for (const Basis& second : every_basis(d + 1, 2 * b + 1, D)) {
            // Upper blocks go first. The std::find in the search test compares whole vectors, so
            // this order has to match the one basis_blocks gives.
            Basis both = first;
            both.insert(both.end(), second.begin(), second.end());
            all.push_back(both);
        }
    return all;
}

// The columns are drawn independently and are not transforms of one another, which is enough for a
// search that only compares costs. A value survives when the second draw is 1, 2 or 3, so about 31
// entries in 49 are zero.
Vec integer_table(int n, int D, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_int_distribution<int> value(-3, 3);
    Vec t(static_cast<size_t>(n) * (D + 1));
    for (double& v : t) v = value(g) * (value(g) > 0 ? 1 : 0);  // many zeros, so that ties happen
    return t;
}

// The blocks the search kept, top to bottom, and the cost it reported for them.
struct Chosen {
    Basis basis;
    double value;
};

// Runs the three kernel steps in the order they depend on each other: best_basis fills kept,
// basis_size counts the blocks in it, and basis_blocks lists them into arrays of that size.
Chosen search(const Vec& table, int n, int D, companions::CostRule rule) {
    // One entry for each node of the tree, 2^(D+1) - 1 in all: 7 for D = 2.
    Vec best((2u << D) - 1), kept(best.size());
    const double value = companions::best_basis(table.data(), n, D, rule, best.data(), kept.data());
    const int K = companions::basis_size(kept.data(), D);
    Vec depth(K), index(K);
    companions::basis_blocks(kept.data(), D, depth.data(), index.data());
    Chosen c{{}, value};
    // The kernel writes depths and indices as doubles; the casts make them comparable with Block.
    for (int k = 0; k < K; ++k) c.basis.push_back({static_cast<int>(depth[k]), static_cast<int>(index[k])});
    return c;
}

// Adds up the block costs directly, without the search, as an independent check of its result. It
// is called only with the l1, threshold and lp rules, so 0.0 goes where the entropy test passes
// the energy.
double cost_of(const Basis& basis, const Vec& table, int n, companions::CostRule rule) {
    double sum = 0;
    for (const Block& b : basis) {
        const int len = n >> b.first;
        // Column d starts at d * n and block b lies b * len rows into it. For n = 16, block (2, 3)
        // has 4 rows and starts at 32 + 12 = 44.
        sum += companions::block_cost(table.data() + b.first * n + b.second * len, len, rule, 0.0);
    }
    return sum;
}

// With integer costs every sum is exact, so the search must find the least cost of all bases,
// and of all the bases of that cost the one its tie rule picks: no block whose own cost equals
// its children's best is split, so no other basis of least cost is coarser at every block.
TEST(CompanionBestBasis, FindsTheLeastCostOfEveryBasisOfSmallTrees) {
    using companions::Cost;
    // With 16 rows, the deepest blocks at D = 3 still have two rows. D = 0 leaves the root as the
    // only basis.
    for (int D = 0; D <= 3; ++D) {
        const std::vector<Basis> all = every_basis(0, 0, D);
        for (unsigned seed = 0; seed < 40; ++seed) {
            const int n = 16;
            const Vec table = integer_table(n, D, seed);
            for (const companions::CostRule rule : {companions::CostRule{Cost::l1, 0}, companions::CostRule{Cost::threshold, 1.5},
                                                    companions::CostRule{Cost::lp, 2}}) {
                const Chosen c = search(table, n, D, rule);
                double least = 1e300;
                for (const Basis& b : all) least = std::min(least, cost_of(b, table, n, rule));
                // The reported value and the cost summed again from the returned blocks are
                // checked separately, so a right value with wrong blocks fails as well. Exact
                // equality is fair because the sums are whole numbers.
                EXPECT_EQ(c.value, least) << "D " << D << " seed " << seed;
                EXPECT_EQ(cost_of(c.basis, table, n, rule), least) << "D " << D << " seed " << seed;
                EXPECT_NE(std::find(all.begin(), all.end(), c.basis), all.end()) << "not a basis";
                // No chosen block's parent has the same cost as the blocks chosen below it.
                for (const Basis& b : all) {
                    // Only a basis with fewer blocks can be coarser everywhere, and only one of
                    // least cost could have been preferred by the tie rule.
                    if (b.size() >= c.basis.size() || cost_of(b, table, n, rule) != least) continue;
                    bool coarser_everywhere = true;
                    // A block is covered when the other basis holds it or an ancestor of it.
                    // Shifting the index right by the difference in depth gives the ancestor: (3,
                    // 5) lies under (1, 1) since 5 >> 2 = 1, but not under (2, 3) since 5 >> 1 =
                    // 2. The depth test comes first and keeps the shift from being negative.
                    for (const Block& mine : c.basis) {
                        bool covered = false;
                        for (const Block& theirs : b)
                            covered = covered || (theirs.first <= mine.first && (mine.second >> (mine.first - theirs.first)) == theirs.second);
                        coarser_everywhere = coarser_everywhere && covered;
                    }
                    EXPECT_FALSE(coarser_everywhere) << "a coarser basis of the same cost, D " << D << " seed " << seed;
                }
            }
        }
    }
}

// Small tables worked by hand pin down the comparison itself: equal costs keep the parent, and
// only a strictly smaller sum splits it.
TEST(CompanionBestBasis, TiesKeepTheParentAndStrictlyCheaperChildrenReplaceIt) {
    using companions::Cost;
    const companions::CostRule l1{Cost::l1, 0};
    // n = 4, D = 1: column 0 is the root, column 1 its two blocks of two.
    EXPECT_EQ(search({0, 0, 0, 0, 0, 0, 0, 0}, 4, 1, l1).basis, Basis({{0, 0}}));
    EXPECT_EQ(search({1, 2, 0, 0, 1, 0, 0, 2}, 4, 1, l1).basis, Basis({{0, 0}}));         // 3 = 1 + 2
    EXPECT_EQ(search({1, 2, 0, 0.5, 1, 0, 0, 2}, 4, 1, l1).basis, Basis({{1, 0}, {1, 1}}));  // 3.5 > 3
    // A NaN among the children: the comparison keeps the parent.
    const Chosen nan_below = search({1, 2, 0, 0, kNaN, 0, 0, 0}, 4, 1, l1);
    EXPECT_EQ(nan_below.basis, Basis({{0, 0}}));
    // The value is the root's own cost, 1 + 2, so the NaN below does not reach the total.
    EXPECT_EQ(nan_below.value, 3);
}

TEST(CompanionBestBasis, EntropyOfTheNormalisedEnergies) {
    // Column 0 [3 4 0 0]: energy 25; block [3 4] costs -(9/25 log 9/25 + 16/25 log 16/25).
    const Vec table = {3, 4, 0, 0, 5, 0, 0, 0};
    const companions::CostRule entropy{companions::Cost::entropy, 0};
    // The two zeros of the column add nothing, because q log q counts as 0 at q = 0. The sum is
    // about 0.653.
    const double root = -(0.36 * std::log(0.36) + 0.64 * std::log(0.64));
    EXPECT_NEAR(companions::block_cost(table.data(), 4, entropy, 25), root, 3e-16);
    EXPECT_EQ(companions::block_cost(table.data() + 4, 2, entropy, 25), 0.0);  // q = 1
    // The search is given no energy and has to find it from the table. Below the root, [5 0] has
    // all the energy in one entry and [0 0] has none, so the children cost 0 against 0.653 and the
    // root is split.
    const Chosen c = search(table, 4, 1, entropy);
    EXPECT_EQ(c.basis, Basis({{1, 0}, {1, 1}}));
    EXPECT_EQ(c.value, 0.0);
    // With no energy, dividing by it would give NaN; the expected cost is a plain 0.
    EXPECT_EQ(search(Vec(8, 0.0), 4, 1, entropy).value, 0.0);  // no energy: every cost 0
}

// A signal that is one packet of the table: the search takes that block, and the rest of the
// basis holds (to rounding) nothing.
TEST(CompanionBestBasis, OnePacketPicksItsBlock) {
    const Value h = output_of("WaveletFilter", {text("symmlet"), scalar(8)});
    const int n = 64, D = 4;
    struct Case {
        int depth, index, offset;
    };
    for (const Case& p : {Case{2, 1, 3}, Case{3, 5, 0}, Case{1, 0, 7}, Case{4, 9, 2}}) {
        Value one = zeros(n, D + 1);
        // Sets one coefficient, column first, then block, then place in the block. Case {2, 1, 3}
        // sets entry 2 * 64 + 1 * 16 + 3 = 147. Each offset must stay below the block length 64 >>
        // depth, which is only 4 at depth 4.
        one.re[p.depth * n + p.index * (n >> p.depth) + p.offset] = 1;
        // Rebuilding from the single 1 gives the waveform of that packet, and analysing it again
        // fills the whole table, where the other depths spread the same energy over their own
        // blocks.
        const Value x = output_of("SubbandRebuild", {one, h});
        const Value table = output_of("SubbandTree", {x, scalar(D), h});
        for (const char* cost : {"entropy", "l1"}) {
            const embedded::Result r = run("PacketBestBasis", {table, text(cost)}, 2);
            ASSERT_TRUE(r.ok) << r.message;
            const Value& basis = r.outputs[0];
            bool found = false;
            // The basis is stored by columns: depths in the first rows entries, indices in the
            // next.
            for (long long k = 0; k < basis.rows; ++k)
                found = found || (basis.re[k] == p.depth && basis.re[basis.rows + k] == p.index);
            EXPECT_TRUE(found) << cost << ": block " << p.depth << ", " << p.index << " not chosen";
            // One coefficient of size 1 costs 1 under l1 and 0 under entropy, as its share of the
            // energy is 1. The tolerance absorbs the rounding of the round trip.
            EXPECT_NEAR(r.outputs[1].re[0], std::string(cost) == "l1" ? 1.0 : 0.0, 1e-12) << cost;
        }
    }
}

// An orthonormal transform leaves white noise white, so no depth should be cheaper on average, and
// ties go to the parent. The seed is fixed, but normal_distribution may draw differently in
// another standard library, which is why the test bounds depths and counts and names no exact
// basis.
TEST(CompanionBestBasis, WhiteNoiseUnderTheThresholdCostStaysNearTheRoot) {
    const Value h = output_of("WaveletFilter", {text("daubechies"), scalar(8)});
    std::mt19937_64 g(9);
    std::normal_distribution<double> noise(0.0, 1.0);
    int at_root = 0;
    for (int trial = 0; trial < 10; ++trial) {
        Vec x(1024);
        for (double& v : x) v = noise(g);
        const Value table = output_of("SubbandTree", {row(x), scalar(6), h});
        // The threshold sqrt(2 log 1024) is about 3.72; among 1024 standard normal values only
        // about 0.2 are expected to be larger in size.
        const Value basis = output_of("PacketBestBasis", {table, text("threshold"), scalar(std::sqrt(2 * std::log(1024.0)))});
        // A basis of one row can only be the root, as any split leaves at least two blocks.
        at_root += basis.rows == 1;
        for (long long k = 0; k < basis.rows; ++k) EXPECT_LE(basis.re[k], 3) << "trial " << trial;
    }
    EXPECT_GE(at_root, 7);
}

// The chosen basis, kept alone in its table, rebuilds the signal from either kind of table.
TEST(CompanionBestBasis, TheBestBasisRebuildsTheSignal) {
    Vec x(512);
    for (int i = 0; i < 512; ++i) {
        const double t = i / 512.0;
        // A chirp whose frequency climbs from 10 to 250 cycles over the 512 samples, just under
        // the limit of 256, with a jump of 0.5 after sample 300.
        x[i] = std::sin(2 * M_PI * (10 * t + 120 * t * t)) + (i > 300 ? 0.5 : 0);
    }
    const Value h = output_of("WaveletFilter", {text("coiflet"), scalar(12)});
    struct Cost {
        const char* name;
        std::vector<Value> parameter;
    };
    // An empty list means the rule takes no parameter; the plug-in rejects one for entropy and l1
    // and demands one for lp and threshold.
    const Cost costs[] = {{"entropy", {}}, {"l1", {}}, {"lp", {scalar(0.7)}}, {"threshold", {scalar(0.05)}}};
    for (const Cost& c : costs) {
        for (const bool cosine : {false, true}) {
            // Both tables have seven columns, and at depth 6 the blocks have 512 / 64 = 8 rows.
            const Value table = cosine ? output_of("LocalCosineTree", {row(x), scalar(6), scalar(0)})
                                       : output_of("SubbandTree", {row(x), scalar(6), h});
            std::vector<Value> inputs = {table, text(c.name)};
            inputs.insert(inputs.end(), c.parameter.begin(), c.parameter.end());
            const Value basis = output_of("PacketBestBasis", inputs);
            EXPECT_EQ(basis.cols, 2);
            // Each depth describes the whole signal, so the full table is redundant. Keeping the
            // chosen blocks and zeroing the rest leaves exactly 512 places in use, enough to
            // rebuild x.
            const Value kept = output_of("PacketBasisTable", {table, basis});
            const Value back = cosine ? output_of("LocalCosineRebuild", {kept}) : output_of("SubbandRebuild", {kept, h});
            // ASSERT stops at the first bad sample, so a broken rebuild does not report hundreds
            // of failures.
            for (int i = 0; i < 512; ++i) ASSERT_NEAR(back.re[i], x[i], 1e-12) << c.name << (cosine ? " cosine" : " wavelet");
            if (std::string(c.name) == "entropy") {
                EXPECT_GT(basis.rows, 4) << "a chirp needs more than a few blocks";
            }
        }
    }
}

TEST(CompanionBasisTable, KeepsTheBlocksOfABasisAndNothingElse) {
    const Vec t = random_values(8 * 4, 11);
    const Value table = matrix(8, 4, t);
    // The matrix is filled by columns: depths 1, 3, 3, 2, then indices 0, 4, 5, 3.
    const Value kept = output_of("PacketBasisTable", {table, matrix(4, 2, {1, 3, 3, 2, 0, 4, 5, 3})});
    // Blocks: depth 1 block 0 (rows 0-3), depth 3 blocks 4 and 5 (rows 4, 5), depth 2 block 3.
    Vec want(32, 0.0);
    // Entry r of column d is at 8 * d + r. Block rows keep their position, so each loop copies
    // from and to the same place and the remaining entries stay 0.
    for (int r = 0; r < 4; ++r) want[8 + r] = t[8 + r];
    for (int r = 4; r < 6; ++r) want[24 + r] = t[24 + r];
    for (int r = 6; r < 8; ++r) want[16 + r] = t[16 + r];
    EXPECT_EQ(kept.re, want);
    // The smallest table has one row and one column, so D = 0 and the root is the only basis.
    EXPECT_EQ(output_of("PacketBasisTable", {column({5}), matrix(1, 2, {0, 0})}).re, Vec({5}));
}

TEST(CompanionBasisTable, BasesThatDoNotFit) {
    using companions::Fit;
    struct Case {
        Vec depth, index;
        Fit want;
    };
    // All cases use n = 8 and D = 2, so depths 0, 1 and 2 have blocks of 8, 4 and 2 rows. The gap
    // case, for example, covers rows 0 to 1 and then jumps to 4. Values that are fractional, NaN
    // or infinite count as outside, and a range fault anywhere in the list wins over an order
    // fault before it.
    const Case cases[] = {
        {{0}, {0}, Fit::fits},
        {{1, 1}, {0, 1}, Fit::fits},
        {{1, 2, 2}, {0, 2, 3}, Fit::fits},
        {{}, {}, Fit::not_a_cover},
        {{1}, {0}, Fit::not_a_cover},                 // rows left over
        {{1, 1}, {1, 0}, Fit::not_a_cover},           // out of order
        {{1, 1, 1}, {0, 1, 1}, Fit::not_a_cover},     // past the end
        {{0, 1}, {0, 1}, Fit::not_a_cover},           // overlap
        {{2, 1, 2}, {0, 1, 3}, Fit::not_a_cover},     // a gap
        {{3}, {0}, Fit::outside},                      // deeper than D = 2
        {{-1}, {0}, Fit::outside},
        {{1, 1}, {0, 2}, Fit::outside},                // index past 2^depth - 1
        {{1, 1}, {0, -1}, Fit::outside},
        {{0.5}, {0}, Fit::outside},
        {{1, 1}, {0, 0.5}, Fit::outside},
        {{kNaN}, {0}, Fit::outside},
        {{0}, {kNaN}, Fit::outside},
        {{1, 1}, {kInf, 0}, Fit::outside},
        {{1, 4}, {1, 0}, Fit::outside},                // a range fault after an order fault
    };
    // The empty basis passes a count of 0, where data() may be null.
    for (const Case& c : cases)
        EXPECT_EQ(companions::basis_fit(c.depth.data(), c.index.data(), static_cast<long long>(c.depth.size()), 8, 2), c.want)
            << c.depth.size() << " blocks";
}

TEST(CompanionBestBasis, MessagesInTheirOrder) {
    using embedded::ElementClass;
    // Four rows and two columns, so n = 4 and D = 1: a valid table, which leaves the other
    // argument or the output count as the fault.
    const Value t = zeros(4, 2);
    // Where an input has two faults, the expected message shows which check comes first. zeros(1,
    // 8) with a numeric cost is too deep and lacks a cost name, and the depth is reported;
    // zeros(3, 2) with a text basis reports the length. Reordering the checks in a plug-in would
    // change these answers.
    const ErrorCase cases[] = {
        {"PacketBestBasis", {t}, 1, "PacketBestBasis requires two or three input arguments."},
        {"PacketBestBasis", {t, text("lp"), scalar(1), scalar(1)}, 1, "PacketBestBasis requires two or three input arguments."},
        {"PacketBestBasis", {t, text("l1")}, 0, "PacketBestBasis requires one or two output arguments."},
        {"PacketBestBasis", {t, text("l1")}, 3, "PacketBestBasis requires one or two output arguments."},
        {"PacketBestBasis", {zeros(6, 2), text("l1")}, 1, "PacketBestBasis requires dyadic length"},
        {"PacketBestBasis", {zeros(0, 2), text("l1")}, 1, "PacketBestBasis requires dyadic length"},
        {"PacketBestBasis", {zeros(4, 4), text("l1")}, 1, "PacketBestBasis requires D <= log_2(n)"},
        {"PacketBestBasis", {zeros(1, 8), scalar(1)}, 1, "PacketBestBasis requires D <= log_2(n)"},
        {"PacketBestBasis", {zeros(4, 0), text("l1")}, 1, "PacketBestBasis requires D >= 0"},
        {"PacketBestBasis", {of_class(t, ElementClass::single), text("l1")}, 1, "PacketBestBasis requires full double arrays"},
        {"PacketBestBasis", {t, scalar(1)}, 1, "PacketBestBasis requires a string for the cost"},
        {"PacketBestBasis", {t, text("l2"), scalar(1)}, 1, "PacketBestBasis requires cost 'entropy', 'l1', 'lp' or 'threshold'"},
        {"PacketBestBasis", {t, text("lp")}, 1, "PacketBestBasis requires a parameter for 'lp' and 'threshold'"},
        {"PacketBestBasis", {t, text("threshold")}, 2, "PacketBestBasis requires a parameter for 'lp' and 'threshold'"},
        {"PacketBestBasis", {t, text("entropy"), scalar(1)}, 1, "PacketBestBasis requires no parameter for 'entropy' and 'l1'"},
        {"PacketBestBasis", {t, text("lp"), text("2")}, 1, "PacketBestBasis requires full double arrays"},
        {"PacketBestBasis", {t, text("lp"), zeros(0, 0)}, 1, "PacketBestBasis requires a nonempty parameter"},
        {"PacketBestBasis", {t, text("threshold"), scalar(kNaN)}, 1, "PacketBestBasis requires a numeric parameter"},
        {"PacketBestBasis", {t, text("lp"), scalar(0)}, 1, "PacketBestBasis requires 0 < p < Inf for 'lp'"},
        {"PacketBestBasis", {t, text("lp"), scalar(kInf)}, 1, "PacketBestBasis requires 0 < p < Inf for 'lp'"},
        {"PacketBasisTable", {t}, 1, "PacketBasisTable requires two input arguments."},
        {"PacketBasisTable", {t, matrix(1, 2, {0, 0})}, 0, "PacketBasisTable requires one output argument."},
        {"PacketBasisTable", {zeros(3, 2), text("x")}, 1, "PacketBasisTable requires dyadic length"},
        {"PacketBasisTable", {zeros(2, 3), matrix(1, 2, {0, 0})}, 1, "PacketBasisTable requires D <= log_2(n)"},
        {"PacketBasisTable", {zeros(2, 0), matrix(1, 2, {0, 0})}, 1, "PacketBasisTable requires D >= 0"},
        {"PacketBasisTable", {t, text("00")}, 1, "PacketBasisTable requires full double arrays"},
        {"PacketBasisTable", {t, row({0, 0, 0})}, 1, "PacketBasisTable requires a basis of two columns, depth and index"},
        {"PacketBasisTable", {t, column({0, 0})}, 1, "PacketBasisTable requires a basis of two columns, depth and index"},
        {"PacketBasisTable", {t, matrix(1, 2, {2, 0})}, 1, "PacketBasisTable requires depths 0 to D and indices 0 to 2^depth - 1"},
        {"PacketBasisTable", {t, matrix(2, 2, {1, 1, 1, 0})}, 1, "PacketBasisTable requires blocks that cover the rows once, top to bottom"},
        {"PacketBasisTable", {t, zeros(0, 2)}, 1, "PacketBasisTable requires blocks that cover the rows once, top to bottom"},
    };
    // error_of also checks for leaked arrays, so each early exit has to release what it took.
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

TEST(CompanionBestBasis, OneOutputGivesTheBasisAlone) {
    // The root costs 1 + 2 = 3 and so do its children together, so the tie keeps the root and the
    // basis is the single row (0, 0).
    const Value table = matrix(4, 2, {1, 2, 0, 0, 1, 0, 0, 2});
    const embedded::Result one = run("PacketBestBasis", {table, text("l1")}, 1);
    ASSERT_TRUE(one.ok) << one.message;
    ASSERT_EQ(one.outputs.size(), 1u);
    EXPECT_EQ(one.outputs[0].rows, 1);
    EXPECT_EQ(one.outputs[0].re, Vec({0, 0}));
    const embedded::Result two = run("PacketBestBasis", {table, text("l1")}, 2);
    // Stops the test before outputs[1] is read if the second output is absent.
    ASSERT_EQ(two.outputs.size(), 2u);
    EXPECT_EQ(two.outputs[1].rows, 1);
    EXPECT_EQ(two.outputs[1].cols, 1);
    EXPECT_EQ(two.outputs[1].re, Vec({3}));
}

}  // namespace
