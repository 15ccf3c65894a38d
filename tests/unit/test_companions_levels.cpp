// LevelRange and LevelRange2D against the layouts of the transforms they index: the positions a
// level's step writes, the support of a Haar wavelet of a level, and the direction in which a
// two-dimensional quadrant's wavelets vary.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernels/companions/levels.h"
#include "tests/support/biorthogonal.h"
#include "tests/support/call.h"
#include "tests/support/filters.h"

namespace {

using namespace support;
using embedded::text;
using Vec = std::vector<double>;

// Builds count consecutive positions: run_from(9, 8) is 9 to 16, the details of level 3.
Vec run_from(double first, int count) {
    Vec v(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) v[k] = first + k;
    return v;
}

TEST(CompanionLevels, PositionsOfDetailsAndCoarseBlocks) {
    struct Case {
        Value level;
        // Holds no value or one, so that a case can leave the optional second argument out
        // altogether.
        std::vector<Value> block;
        Vec want;
    };
    // Positions count from 1. The details of level j are 2^j + 1 to 2^(j+1), so level 2 gives 5 to
    // 8; the coarse block is 1 to 2^j, so level 3 gives 1 to 8. The block name is matched without
    // regard to case. Since -0.5 rounds up to 0, it is a valid level.
    const Case cases[] = {
        {scalar(0), {}, {2}},
        {scalar(2), {}, {5, 6, 7, 8}},
        {scalar(2), {text("Details")}, {5, 6, 7, 8}},
        {scalar(3), {text("coarse")}, run_from(1, 8)},
        {scalar(0), {text("COARSE")}, {1}},
        {scalar(1.5), {}, {5, 6, 7, 8}},   // rounded half up, as the transforms round L
        {scalar(-0.5), {}, {2}},
        {matrix(1, 2, {3, 9}), {}, run_from(9, 8)},  // the first value
    };
    for (const Case& c : cases) {
        std::vector<Value> inputs = {c.level};
        inputs.insert(inputs.end(), c.block.begin(), c.block.end());
        const Value r = output_of("LevelRange", inputs);
        EXPECT_EQ(r.rows, 1);
        EXPECT_EQ(r.re, c.want) << "level " << c.level.re[0];
    }
    // A long range is checked by its length and its two ends: 2^20 positions from 2^20 + 1 to
    // 2^21.
    const Value big = output_of("LevelRange", {scalar(20)});
    EXPECT_EQ(big.cols, 1 << 20);
    EXPECT_EQ(big.re.front(), (1 << 20) + 1);
    EXPECT_EQ(big.re.back(), 1 << 21);
}

// The step of level j writes exactly the coarse block and the details of level j: a transform
// to level j and one to level j + 1 differ there and nowhere else, in both families.
TEST(CompanionLevels, TheStepOfLevelJWritesItsDetailsAndTheCoarseBlock) {
    const Vec x = random_values(64, 3);
    const BiorthogonalPair pair = nine_seven();
    // The signal has 64 = 2^6 samples, so at j = 5 the transform to level j + 1 takes no step and
    // is the signal itself.
    for (int j = 0; j < 6; ++j) {
        const Vec details = output_of("LevelRange", {scalar(j)}).re;
        const Vec coarse = output_of("LevelRange", {scalar(j), text("coarse")}).re;
        // Marks the positions that the step may change, shifted to count from 0. For j = 2 these
        // are details 5 to 8 and coarse 1 to 4, that is the first eight entries.
        std::vector<bool> written(64, false);
        for (double p : details) written[static_cast<size_t>(p) - 1] = true;
        for (double p : coarse) written[static_cast<size_t>(p) - 1] = true;
        // The first transform stops one step earlier than the second, so comparing them isolates
        // the step of level j.
        const Value a = output_of("CircDecompose", {row(x), scalar(j + 1), row(daubechies4())});
        const Value b = output_of("CircDecompose", {row(x), scalar(j), row(daubechies4())});
        const Value c = output_of("SymmetricDecompose", {row(x), scalar(j + 1), row(pair.analysis), row(pair.synthesis)});
        const Value d = output_of("SymmetricDecompose", {row(x), scalar(j), row(pair.analysis), row(pair.synthesis)});
        for (int i = 0; i < 64; ++i) {
            // Equality is exact on purpose: entries outside the block must be carried over bit for
            // bit. Inside it the random signal makes each entry change, so the check also catches
            // a range that is too wide.
            EXPECT_EQ(a.re[i] != b.re[i], written[i]) << "periodic, level " << j << ", position " << i + 1;
            EXPECT_EQ(c.re[i] != d.re[i], written[i]) << "symmetric, level " << j << ", position " << i + 1;
        }
    }
}

// A unit coefficient at a position of level j rebuilds (Haar) to a wavelet on n / 2^j samples;
// one in the coarse block of level L to a box on n / 2^L samples.
TEST(CompanionLevels, HaarWaveletsOfALevelSpanTheirBlock) {
    const int n = 32, L = 1;
    for (int j = L; j < 5; ++j) {
        for (const bool coarse : {false, true}) {
            // The transform stops at level L, so its layout has a coarse block only there; finer
            // levels have details alone.
            if (coarse && j != L) continue;
            std::vector<Value> inputs = {scalar(j)};
            if (coarse) inputs.push_back(text("coarse"));
            const Vec positions = output_of("LevelRange", inputs).re;
            for (size_t k = 0; k < positions.size(); ++k) {
                Vec y(n, 0.0);
                // With a single 1 among zeros, the inverse transform returns the basis function
                // that belongs to this position.
                y[static_cast<size_t>(positions[k]) - 1] = 1;
                const Vec x = output_of("CircRecompose", {row(y), scalar(L), row(haar())}).re;
                // The first and last sample above the rounding threshold give the support; -1
                // means that none has been found yet.
                int first = -1, last = -1;
                for (int i = 0; i < n; ++i)
                    if (std::fabs(x[i]) > 1e-12) {
                        if (first < 0) first = i;
                        last = i;
                    }
                // At level 3 the span is 32 >> 3 = 4 samples, and coefficient k must start at
                // sample 4k. That ties the order of the returned positions to place in the signal,
                // not just the set of them.
                const int span = n >> j;
                EXPECT_EQ(first, static_cast<int>(k) * span) << "level " << j << " coarse " << coarse;
                EXPECT_EQ(last - first + 1, span) << "level " << j << " coarse " << coarse;
            }
        }
    }
}

// A unit coefficient in a quadrant of level j rebuilds (Haar) to a wavelet on a 2^(J-j) square
// that changes sign along the rows ('rows'), down the columns ('columns'), both ways
// ('diagonal') or not at all ('coarse').
TEST(CompanionLevels, QuadrantsOfCircDecompose2D) {
    const int n = 16, J = 4, L = 1;
    struct Case {
        const char* quadrant;
        bool changes_along_rows, changes_down_columns;
    };
    const Case cases[] = {{"coarse", false, false}, {"rows", true, false}, {"columns", false, true}, {"diagonal", true, true}};
    for (int j = L; j < J; ++j) {
        for (const Case& c : cases) {
            // As in one dimension, the coarse quadrant exists only at the level where the
            // transform stops.
            if (std::string(c.quadrant) == "coarse" && j != L) continue;
            const embedded::Result r = run("LevelRange2D", {scalar(j), text(c.quadrant)}, 2);
            ASSERT_TRUE(r.ok) << r.message;
            const Vec &rows = r.outputs[0].re, &cols = r.outputs[1].re;
            ASSERT_EQ(rows.size(), static_cast<size_t>(1 << j));
            // The last coefficient of the quadrant: its wavelet sits in the bottom-right square.
            Vec Y(n * n, 0.0);
            const int row0 = static_cast<int>(rows.back()) - 1, col0 = static_cast<int>(cols.back()) - 1;
            // Matrices are stored by columns, so entry (row, col) is at row + col * n; X is read
            // the same way below.
            Y[row0 + col0 * n] = 1;
            const Vec X = output_of("CircRecompose2D", {matrix(n, n, Y), scalar(L), row(haar())}).re;
            // At level 2 the square has side 16 >> 2 = 4 and starts at row and column 12.
            const int side = n >> j, top = n - side;
            bool along_rows = false, down_columns = false;
            for (int col = 0; col < n; ++col)
                for (int row = 0; row < n; ++row) {
                    const double v = X[row + col * n];
                    const bool inside = row >= top && col >= top;
                    EXPECT_EQ(std::fabs(v) > 1e-12, inside) << c.quadrant << " level " << j << " at " << row << ", " << col;
                    if (!inside) continue;
                    // A negative product of neighbours marks a change of sign. The first column of
                    // the square is skipped, since its left neighbour lies outside, where the
                    // values are only rounding noise; the line below does the same for the first
                    // row.
                    along_rows = along_rows || (col > top && v * X[row + (col - 1) * n] < 0);
                    down_columns = down_columns || (row > top && v * X[row - 1 + col * n] < 0);
                }
            EXPECT_EQ(along_rows, c.changes_along_rows) << c.quadrant << " level " << j;
            EXPECT_EQ(down_columns, c.changes_down_columns) << c.quadrant << " level " << j;
        }
    }
}

TEST(CompanionLevels, KernelQuadrantsTileTheBlockOfTheNextLevel) {
    using companions::Quadrant;
    // Each quadrant of level 2 is s x s with s = 2^j = 4, so the four together should fill the 8 x
    // 8 block of level 3, held in covered.
    const int j = 2, s = 4;
    std::vector<int> covered(4 * s * s, 0);
    for (Quadrant q : {Quadrant::coarse, Quadrant::rows, Quadrant::columns, Quadrant::diagonal}) {
        Vec rows(s), cols(s);
        // The kernel writes into the caller's buffers, which need room for 2^j row positions and
        // 2^j column positions.
        companions::quadrant_positions(j, q, rows.data(), cols.data());
        // Counts each pair of positions in column order with stride 2s = 8: row 5 and column 6
        // fall on index 4 + 5 * 8 = 44.
        for (double r : rows)
            for (double c : cols) ++covered[static_cast<size_t>(r - 1) + static_cast<size_t>(c - 1) * 2 * s];
    }
    // Exactly 1 everywhere rules out both a gap and an overlap between quadrants.
    for (int v : covered) EXPECT_EQ(v, 1);
}

TEST(CompanionLevels, MessagesInTheirOrder) {
    using embedded::ElementClass;
    // The range is checked after rounding: -0.6 becomes -1 and 29.5 becomes 30, both rejected,
    // although -0.5 is accepted above. NaN has a message of its own, while infinity counts as out
    // of range. The row with -1e300 and 'fine' breaks two rules and fixes that the level is
    // reported before the block name.
    const ErrorCase cases[] = {
        {"LevelRange", {}, 1, "LevelRange requires one or two input arguments."},
        {"LevelRange", {scalar(1), text("coarse"), scalar(1)}, 1, "LevelRange requires one or two input arguments."},
        {"LevelRange", {scalar(1)}, 0, "LevelRange requires one output argument."},
        {"LevelRange", {scalar(1)}, 2, "LevelRange requires one output argument."},
        {"LevelRange", {text("1")}, 1, "LevelRange requires full double arrays"},
        {"LevelRange", {sparse(scalar(1))}, 1, "LevelRange requires full double arrays"},
        {"LevelRange", {zeros(0, 0)}, 1, "LevelRange requires a nonempty level"},
        {"LevelRange", {scalar(kNaN)}, 1, "LevelRange requires a numeric level"},
        {"LevelRange", {scalar(-0.6)}, 1, "LevelRange requires 0 <= j <= 29"},
        {"LevelRange", {scalar(29.5)}, 1, "LevelRange requires 0 <= j <= 29"},
        {"LevelRange", {scalar(kInf)}, 1, "LevelRange requires 0 <= j <= 29"},
        {"LevelRange", {scalar(-1e300), text("fine")}, 1, "LevelRange requires 0 <= j <= 29"},
        {"LevelRange", {scalar(2), scalar(1)}, 1, "LevelRange requires a string for the block"},
        {"LevelRange", {scalar(2), text("fine")}, 1, "LevelRange requires block 'details' or 'coarse'"},
        {"LevelRange2D", {scalar(1)}, 2, "LevelRange2D requires two input arguments."},
        {"LevelRange2D", {scalar(1), text("rows")}, 1, "LevelRange2D requires two output arguments."},
        {"LevelRange2D", {scalar(1), text("rows")}, 0, "LevelRange2D requires two output arguments."},
        {"LevelRange2D", {of_class(scalar(1), ElementClass::uint8), text("rows")}, 2, "LevelRange2D requires full double arrays"},
        {"LevelRange2D", {zeros(1, 0), text("rows")}, 2, "LevelRange2D requires a nonempty level"},
        {"LevelRange2D", {scalar(kNaN), text("rows")}, 2, "LevelRange2D requires a numeric level"},
        {"LevelRange2D", {scalar(14.5), text("rows")}, 2, "LevelRange2D requires 0 <= j <= 14"},
        {"LevelRange2D", {scalar(-1), text("rows")}, 2, "LevelRange2D requires 0 <= j <= 14"},
        {"LevelRange2D", {scalar(1), scalar(2)}, 2, "LevelRange2D requires a string for the quadrant"},
        {"LevelRange2D", {scalar(1), text("both")}, 2, "LevelRange2D requires quadrant 'coarse', 'rows', 'columns' or 'diagonal'"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

}  // namespace
