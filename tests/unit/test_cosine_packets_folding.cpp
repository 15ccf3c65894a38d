// The bell and the folding operators: bit for bit against the literal loops, the values
// the bell must take, and the algebra that makes folding orthogonal and invertible.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kernels/cosine_packets/folding.h"
#include "kernels/periodic/filters.h"
#include "tests/literal/cosine_packets.h"
#include "tests/support/call.h"

namespace {

namespace cp = cosine_packets;
namespace lit = cosine_packets_literal;
using Vec = std::vector<double>;

void expect_same_bits(const Vec& fast, const Vec& literal, const char* what) {
    ASSERT_EQ(fast.size(), literal.size()) << what;
    for (size_t i = 0; i < fast.size(); ++i)
        EXPECT_EQ(0, std::memcmp(&fast[i], &literal[i], sizeof(double)))
            << what << " differs at " << i << ": " << fast[i] << " vs " << literal[i];
}

// Loops over the length of a, so b must have at least as many entries.
double max_abs_difference(const Vec& a, const Vec& b) {
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::fmax(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// Takes a pointer and a count so that a zone inside a longer buffer can be summed by itself.
double energy(const double* x, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += x[i] * x[i];
    return s;
}

// Owns the m weights of P and of M. A negative m is clamped to 0 for the vectors, since converted
// to an unsigned size it would ask for an enormous allocation; makebell still gets the original m.
struct Bell {
    Vec P, M;
    explicit Bell(int m) : P(m > 0 ? m : 0), M(m > 0 ? m : 0) { cp::makebell(m, P.data(), M.data()); }
};

// Block lengths and bell half-widths, from no bell to zones that meet in the middle.
struct Zone {
    int len;
    int m;
};
// Each entry keeps 2m <= len, so the zones at the two ends of a block never overlap. They just
// touch at {2, 1}, {4, 2}, {16, 8} and {256, 128}. An added entry has to keep this rule.
const Zone kZones[] = {{1, 0}, {2, 0}, {2, 1}, {4, 1}, {4, 2}, {8, 3}, {16, 8}, {64, 5}, {256, 128}};

TEST(CosinePacketsFolding, BellMatchesLiteralAndItsDefinition) {
    for (int m : {1, 2, 3, 7, 64, 1000}) {
        const Bell fast(m);
        // Built empty and then resized, so that its values can come from the literal loop alone
        // and not from the makebell under test.
        Bell literal(0);
        literal.P.resize(m);
        literal.M.resize(m);
        lit::makebell(m, literal.P.data(), literal.M.data());
        expect_same_bits(fast.P, literal.P, "P");
        expect_same_bits(fast.M, literal.M, "M");
        for (int i = 0; i < m; ++i) {
            // The angles sit at midpoints between pi/4 and pi/2: for m = 2 they are 1.25 and 1.75
            // times pi/4. None falls on either end of the interval.
            const double angle = M_PI / 4 * (1 + (i + 0.5) / m);
            EXPECT_NEAR(fast.P[i], std::sin(angle), 1e-15) << m << " " << i;
            // sqrt(1 - P^2) loses digits as P nears 1: about an ulp of P over M.
            EXPECT_NEAR(fast.M[i], std::cos(angle), 4e-16 / fast.M[i]) << m << " " << i;
            // P stays above sin(pi/4), about 0.707, and M stays positive because the angle never
            // reaches pi/2.
            EXPECT_GT(fast.P[i], 0.7);
            EXPECT_GT(fast.M[i], 0.0);
            // Squares that sum to 1 make the pair (P, M) a rotation, which the energy and inverse
            // tests further down depend on.
            EXPECT_NEAR(fast.P[i] * fast.P[i] + fast.M[i] * fast.M[i], 1.0, 4e-16);
            if (i > 0) {
                EXPECT_GT(fast.P[i], fast.P[i - 1]);
            }
        }
    }
}

TEST(CosinePacketsFolding, OnePointBellIsThreeEighthsOfPi) {
    const Bell bell(1);
    // With m = 1 the single angle is pi/4 * 1.5 = 3 pi/8. P must match the sine exactly, while M
    // is allowed a small rounding error.
    EXPECT_EQ(bell.P[0], std::sin(3.0 * 3.141592653589793 / 8.0));
    EXPECT_NEAR(bell.M[0], std::cos(3.0 * M_PI / 8.0), 1e-16);
}

TEST(CosinePacketsFolding, NoBellWritesNothingAndCopiesBlocks) {
    // P and M hold marker values that would change if makebell wrote even one entry for m = 0 or m
    // = -3.
    double P = 5.0, M = 6.0;
    cp::makebell(0, &P, &M);
    cp::makebell(-3, &P, &M);
    EXPECT_EQ(P, 5.0);
    EXPECT_EQ(M, 6.0);

    const Vec x = support::random_values(8, 1);
    const Vec sentinel(8, 7.0);
    Vec out(8, 0.0), left = sentinel, right = sentinel, e = sentinel;
    // With m = 0 the neighbours and the bell are passed as null, so fold must copy the block
    // without touching them.
    cp::fold(x.data(), nullptr, nullptr, nullptr, nullptr, 0, 8, out.data());
    EXPECT_EQ(out, x);
    // Cleared so that the next comparison proves unfold did the copying, and not a leftover from
    // fold.
    out.assign(8, 0.0);
    cp::unfold(x.data(), out.data(), left.data(), right.data(), 8, 0, nullptr, nullptr);
    EXPECT_EQ(out, x);
    EXPECT_EQ(left, sentinel);
    EXPECT_EQ(right, sentinel);
    // With an empty zone the three edge operators have nothing to do at either end, so e must
    // still hold its markers after all six calls.
    for (int which : {cp::kLeftEnd, cp::kRightEnd}) {
        cp::edgefold(which, x.data(), e.data(), 8, 0, nullptr, nullptr);
        cp::edgeunfold(which, e.data(), 8, 0, nullptr);
        cp::edgeadd(which, x.data(), e.data(), 8, 0);
    }
    EXPECT_EQ(e, sentinel);
}

// Every primitive against its literal loop on random data, over buffers prefilled with
// random values so that the entries a primitive must leave alone are compared as well.
TEST(CosinePacketsFolding, PrimitivesMatchLiteralBitForBit) {
    // Raised before each draw, so that the current block, its neighbours and the prefill all get
    // different data.
    unsigned seed = 10;
    for (const Zone& z : kZones) {
        SCOPED_TRACE(testing::Message() << "len " << z.len << " m " << z.m);
        const Bell bell(z.m);
        const double* P = bell.P.data();
        const double* M = bell.M.data();
        const Vec cur = support::random_values(z.len, ++seed);
        const Vec prev = support::random_values(z.len, ++seed);
        const Vec next = support::random_values(z.len, ++seed);
        const Vec start = support::random_values(z.len, ++seed);

        Vec fast = start, literal = start;
        cp::fold(cur.data(), prev.data(), next.data(), P, M, z.m, z.len, fast.data());
        lit::fold(cur.data(), prev.data(), next.data(), P, M, z.m, z.len, literal.data());
        expect_same_bits(fast, literal, "fold");

        // unfold has three outputs: the block's own part and a spill for each neighbour. The
        // kernel and the literal loop start from the same prefill in all three.
        Vec fl = start, fr = start, ll = start, lr = start;
        fast = start;
        literal = start;
        cp::unfold(cur.data(), fast.data(), fl.data(), fr.data(), z.len, z.m, P, M);
        lit::unfold(cur.data(), literal.data(), ll.data(), lr.data(), z.len, z.m, P, M);
        expect_same_bits(fast, literal, "unfold own part");
        expect_same_bits(fl, ll, "unfold left spill");
        expect_same_bits(fr, lr, "unfold right spill");

        for (int which : {cp::kLeftEnd, cp::kRightEnd}) {
            SCOPED_TRACE(which);
            fast = start;
            literal = start;
            cp::edgefold(which, cur.data(), fast.data(), z.len, z.m, P, M);
            lit::edgefold(which, cur.data(), literal.data(), z.len, z.m, P, M);
            expect_same_bits(fast, literal, "edgefold");

            // edgeunfold works in place, so both copies start from the block itself and not from
            // the prefill.
            fast = cur;
            literal = cur;
            cp::edgeunfold(which, fast.data(), z.len, z.m, P);
            lit::edgeunfold(which, literal.data(), z.len, z.m, P);
            expect_same_bits(fast, literal, "edgeunfold");

            fast = start;
            literal = start;
            cp::edgeadd(which, cur.data(), fast.data(), z.len, z.m);
            lit::edgeadd(which, cur.data(), literal.data(), z.len, z.m);
            expect_same_bits(fast, literal, "edgeadd");
        }
    }
}

// Only the zones are written: the spills outside them, and everything of e outside the
// zone of its end, keep what they held.
TEST(CosinePacketsFolding, SpillsAndNeighboursAreWrittenOnlyInTheirZones) {
    const int len = 16, m = 3;
    const Bell bell(m);
    const Vec y = support::random_values(len, 30);
    const Vec sentinel(len, -9.0);
    Vec out(len), left = sentinel, right = sentinel;
    cp::unfold(y.data(), out.data(), left.data(), right.data(), len, m, bell.P.data(), bell.M.data());
    for (int i = 0; i < len; ++i) {
        // Comparing two truth values checks both directions: entries inside the zone must change
        // and those outside must not. With len 16 and m 3 the left spill fills 13 to 15 and the
        // right spill 0 to 2, the places where they land in the neighbouring blocks.
        EXPECT_EQ(left[i] == -9.0, i < len - m) << "left " << i;
        EXPECT_EQ(right[i] == -9.0, i >= m) << "right " << i;
    }
    Vec e = sentinel;
    cp::edgefold(cp::kLeftEnd, y.data(), e.data(), len, m, bell.P.data(), bell.M.data());
    // The left end writes the last m entries of e, because e stands in for the block to the left,
    // whose tail touches this one.
    for (int i = 0; i < len; ++i) EXPECT_EQ(e[i] == -9.0, i < len - m) << "left end " << i;
    e = sentinel;
    cp::edgefold(cp::kRightEnd, y.data(), e.data(), len, m, bell.P.data(), bell.M.data());
    for (int i = 0; i < len; ++i) EXPECT_EQ(e[i] == -9.0, i >= m) << "right end " << i;

    Vec dst = sentinel;
    cp::edgeadd(cp::kLeftEnd, y.data(), dst.data(), len, m);
    // edgeadd accumulates: inside the zone the old -9 must still be part of the sum.
    for (int i = 0; i < len; ++i) EXPECT_EQ(dst[i], i < len - m ? -9.0 : -9.0 + y[i]) << i;
    dst = sentinel;
    cp::edgeadd(cp::kRightEnd, y.data(), dst.data(), len, m);
    for (int i = 0; i < len; ++i) EXPECT_EQ(dst[i], i >= m ? -9.0 : -9.0 + y[i]) << i;
}

// A lone block whose neighbours both come from edgefold (one buffer serves both ends) is
// not folded at all, and edgeunfold at both ends undoes what unfold leaves there.
TEST(CosinePacketsFolding, OuterEndsAreTheIdentity) {
    for (const Zone& z : kZones) {
        SCOPED_TRACE(testing::Message() << "len " << z.len << " m " << z.m);
        const Bell bell(z.m);
        const Vec x = support::random_values(z.len, 40 + z.len);
        // Sharing e works because the left end fills its last m entries and the right end its
        // first m, which are separate as long as 2m <= len.
        Vec e(z.len, 0.0), folded(z.len);
        cp::edgefold(cp::kLeftEnd, x.data(), e.data(), z.len, z.m, bell.P.data(), bell.M.data());
        cp::edgefold(cp::kRightEnd, x.data(), e.data(), z.len, z.m, bell.P.data(), bell.M.data());
        cp::fold(x.data(), e.data(), e.data(), bell.P.data(), bell.M.data(), z.m, z.len, folded.data());
        EXPECT_LT(max_abs_difference(folded, x), 1e-15);

        Vec own(z.len), left(z.len), right(z.len);
        cp::unfold(x.data(), own.data(), left.data(), right.data(), z.len, z.m, bell.P.data(), bell.M.data());
        // A lone block has no neighbours to receive the spills, so left and right go unused and
        // edgeunfold repairs both ends of own in place.
        cp::edgeunfold(cp::kLeftEnd, own.data(), z.len, z.m, bell.P.data());
        cp::edgeunfold(cp::kRightEnd, own.data(), z.len, z.m, bell.P.data());
        EXPECT_LT(max_abs_difference(own, x), 1e-15);
    }
}

// Two blocks folded across their common boundary: the fold is a rotation of each mirrored
// pair (energy of the two zones kept), and unfolding with the spills sent across the
// boundary brings both blocks back.
TEST(CosinePacketsFolding, FoldAndUnfoldAcrossABoundaryAreInverse) {
    for (const Zone& z : kZones) {
        // With no zone nothing crosses the boundary, so there is no rotation to test.
        if (z.m == 0) continue;
        SCOPED_TRACE(testing::Message() << "len " << z.len << " m " << z.m);
        const int len = z.len, m = z.m;
        const Bell bell(m);
        const double* P = bell.P.data();
        const double* M = bell.M.data();
        const Vec x = support::random_values(2 * len, 50 + len + m);  // blocks x[0, len), x[len, 2len)
        Vec e(len, 0.0), a(len), b(len);
        // e plays the missing neighbour on the outer side of each block: its tail serves the first
        // block and its head the second.
        cp::edgefold(cp::kLeftEnd, x.data(), e.data(), len, m, P, M);
        cp::edgefold(cp::kRightEnd, x.data() + len, e.data(), len, m, P, M);
        // Both folds read the unfolded samples of the other block from x and write to separate
        // buffers. Folding in place would hand the second call a neighbour that is already
        // changed.
        cp::fold(x.data(), e.data(), x.data() + len, P, M, m, len, a.data());
        cp::fold(x.data() + len, x.data(), e.data(), P, M, m, len, b.data());

        // Measures the 2m samples centred on the boundary, which after folding are the last m of a
        // and the first m of b.
        const double before = energy(x.data() + len - m, 2 * m);
        const double after = energy(a.data() + len - m, m) + energy(b.data(), m);
        EXPECT_NEAR(after, before, 1e-14 * (1 + before));

        // Must start at zero, because the own parts and the spills are summed into it.
        Vec back(2 * len, 0.0), own(len), left(len), right(len);
        cp::unfold(a.data(), own.data(), left.data(), right.data(), len, m, P, M);
        periodic::copyadd(own.data(), back.data(), len);
        cp::edgeunfold(cp::kLeftEnd, back.data(), len, m, P);
        // The first block's right spill belongs to the first m samples of the second block. It
        // arrives before that block's own part, so the copyadd that follows has to add and not
        // overwrite.
        cp::edgeadd(cp::kRightEnd, right.data(), back.data() + len, len, m);
        cp::unfold(b.data(), own.data(), left.data(), right.data(), len, m, P, M);
        periodic::copyadd(own.data(), back.data() + len, len);
        // The second block's left spill completes the last m samples of the first block, the one
        // zone there still waiting for its share.
        cp::edgeadd(cp::kLeftEnd, left.data(), back.data(), len, m);
        cp::edgeunfold(cp::kRightEnd, back.data() + len, len, m, P);
        EXPECT_LT(max_abs_difference(back, x), 4e-15);
    }
}

TEST(CosinePacketsFolding, FillzerosWritesExactlyNZeros) {
    Vec x(6, 3.0);
    cp::fillzeros(x.data(), 4);
    EXPECT_EQ(x, (Vec{0, 0, 0, 0, 3, 3}));
    // The vector comparison would accept -0.0, so the sign is checked separately.
    EXPECT_FALSE(std::signbit(x[0]));
    cp::fillzeros(x.data(), 0);
    EXPECT_EQ(x[4], 3.0);
}

}  // namespace
