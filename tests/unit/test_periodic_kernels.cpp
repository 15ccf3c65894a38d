// The periodic primitives and transforms: bit-exact against the literal formulas on every
// vector path, the worked values, and perfect reconstruction with orthonormal filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "kernels/parallel/pool.h"
#include "kernels/periodic/filters.h"
#include "kernels/periodic/transforms.h"
#include "tests/literal/periodic.h"
#include "tests/support/call.h"
#include "tests/support/filters.h"
#include "tests/support/paths.h"

namespace {

using support::highpass;
using support::random_values;

using Vec = std::vector<double>;

const double kInf = std::numeric_limits<double>::infinity();
constexpr double kSentinel = -12345.678;

// A run of doubles a given number (below 8) of doubles past a 64-byte boundary, with
// sentinels on both sides: the kernels must neither write outside it nor depend on its
// alignment.
class Framed {
  public:
    Framed(const Vec& values, int offset) : store_(values.size() + 2 * kPad + 16, kSentinel) {
        std::size_t first = 0;
        while (reinterpret_cast<std::uintptr_t>(store_.data() + first) % 64 != 0) ++first;
        begin_ = first + kPad + static_cast<std::size_t>(offset);
        size_ = values.size();
        if (size_ > 0) std::memcpy(data(), values.data(), size_ * sizeof(double));
    }
    double* data() { return store_.data() + begin_; }
    Vec values() const { return Vec(store_.begin() + begin_, store_.begin() + begin_ + size_); }
    bool intact() const {
        for (std::size_t i = 0; i < kPad; ++i)
            if (store_[begin_ - 1 - i] != kSentinel || store_[begin_ + size_ + i] != kSentinel) return false;
        return true;
    }

  private:
    static constexpr std::size_t kPad = 8;
    Vec store_;
    std::size_t begin_ = 0, size_ = 0;
};

// Bit for bit, so that signed zeros count (there are no NaNs but the default one).
bool same_bits(const Vec& a, const Vec& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Random values with exact zeros of both signs among them, and infinities when asked for.
Vec values(long long n, unsigned seed, bool infinities = false) {
    Vec v = random_values(n, seed);
    for (long long i = 0; i < n; ++i) {
        if (i % 7 == 3) v[i] = 0.0;
        if (i % 11 == 5) v[i] = -0.0;
        if (infinities && i % 13 == 6) v[i] = (i % 2 ? kInf : -kInf);
    }
    return v;
}

using Filter = void (*)(const double*, int, const double*, int, double*);
struct Primitive {
    const char* name;
    Filter fast, literal;
    bool expands;  // 2n outputs, else n/2
};
const Primitive kPrimitives[] = {
    {"downlo", periodic::downlo, literal::downlo, false},
    {"downhi", periodic::downhi, literal::downhi, false},
    {"uplo", periodic::uplo, literal::uplo, true},
    {"uphi", periodic::uphi, literal::uphi, true},
};

// Every length up to 130 and some beyond, with filters from none to longer than twice the
// signal (windows that wrap several times) and across the lengths at which the kernels
// split a filter into blocks; inputs and outputs one double off alignment in turn.
TEST(PeriodicPrimitives, MatchLiteralOnEveryPath) {
    std::vector<int> lengths;
    for (int n = 1; n <= 130; ++n) lengths.push_back(n);
    for (int n : {131, 191, 255, 256, 257, 300, 4097, 65536}) lengths.push_back(n);
    testing_support::for_each_path([&] {
        unsigned seed = 1;
        for (const Primitive& p : kPrimitives)
            for (int n : lengths) {
                std::vector<int> taps = {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 17, 33, 63, 64, 65, 127, 130, n - 1, n, n + 1,
                                         2 * n + 3};
                if (n > 130) taps = {1, 8, 9, 65, 131};
                if (n > 300) taps = {8, 131};
                for (int m : taps) {
                    if (m < 0) continue;
                    const int offset = (n + m) % 2;
                    const int out_length = p.expands ? 2 * n : n / 2;
                    SCOPED_TRACE(testing::Message() << p.name << " n " << n << " m " << m << " offset " << offset);
                    Framed x(values(n, seed++, n % 5 == 0), offset), f(values(m, seed++), 1 - offset);
                    Framed y(Vec(out_length, kSentinel), 1 - offset);
                    p.fast(x.data(), n, f.data(), m, y.data());
                    Vec want(out_length);
                    p.literal(x.data(), n, f.data(), m, want.data());
                    ASSERT_TRUE(same_bits(y.values(), want));
                    ASSERT_TRUE(y.intact() && x.intact());
                }
            }
    });
}

// The array operations as calls on (s, d, k) and as the element loop they must equal; d may
// overlap s in any way.
using ArrayOperation = void (*)(const double* s, double* d, int k);
struct ArrayCase {
    const char* name;
    ArrayOperation fast, loop;
};
const ArrayCase kArrayCases[] = {
    {"copydouble", [](const double* s, double* d, int k) { periodic::copydouble(s, d, k); },
     [](const double* s, double* d, int k) {
         for (int i = 0; i < k; ++i) d[i] = s[i];
     }},
    {"copydouble, offset form", [](const double* s, double* d, int k) { periodic::copydouble(s - 2, 2, d, k); },
     [](const double* s, double* d, int k) {
         for (int i = 0; i < k; ++i) d[i] = s[i];
     }},
    {"adddouble", [](const double* s, double* d, int k) { periodic::adddouble(s, s + 3, k, d); },
     [](const double* s, double* d, int k) {
         for (int i = 0; i < k; ++i) d[i] = s[i] + s[i + 3];
     }},
    {"adddouble into b", [](const double* s, double* d, int k) { periodic::adddouble(s + 3, d, k, d); },
     [](const double* s, double* d, int k) {
         for (int i = 0; i < k; ++i) d[i] = s[i + 3] + d[i];
     }},
    {"copyadd", [](const double* s, double* d, int k) { periodic::copyadd(s, d, k); },
     [](const double* s, double* d, int k) {
         for (int i = 0; i < k; ++i) d[i] += s[i];
     }},
};

// Element by element in increasing index, whatever the overlap: a destination that starts
// inside its source (one element ahead, say) sees the values the loop wrote before.
TEST(PeriodicPrimitives, ArrayOperationsFollowTheElementLoopForEveryOverlap) {
    testing_support::for_each_path([] {
        for (const ArrayCase& c : kArrayCases)
            for (int n : {0, 1, 2, 5, 8, 17, 64, 100})
                for (int shift : {-9, -3, -1, 0, 1, 2, 3, 7, 200}) {
                    SCOPED_TRACE(testing::Message() << c.name << " n " << n << " shift " << shift);
                    const int base = 10;
                    Vec a = values(n + 240, static_cast<unsigned>(n * 31 + shift + 50)), b = a;
                    c.fast(a.data() + base, a.data() + base + shift, n);
                    c.loop(b.data() + base, b.data() + base + shift, n);
                    EXPECT_TRUE(same_bits(a, b));
                }
    });
}

TEST(PeriodicPrimitives, WorkedCases) {
    const double x0 = 0.3, x1 = -1.7;
    const Vec h = {0.5, -0.25, 2.0, 3.0}, g = highpass(h);
    EXPECT_EQ(g, (Vec{0.5, 0.25, 2.0, -3.0}));

    double y = 0.0;  // a filter longer than the signal wraps, added in tap order
    const Vec x = {x0, x1};
    periodic::downlo(x.data(), 2, h.data(), 4, &y);
    EXPECT_EQ(y, ((h[0] * x0 + h[1] * x1) + h[2] * x0) + h[3] * x1);
    periodic::downhi(x.data(), 2, g.data(), 4, &y);
    EXPECT_EQ(y, ((g[0] * x1 + g[1] * x0) + g[2] * x1) + g[3] * x0);

    const Vec c = {2.5};  // n = 1: every tap meets the one coefficient
    Vec up(2);
    periodic::uplo(c.data(), 1, h.data(), 4, up.data());
    EXPECT_EQ(up, (Vec{h[0] * 2.5 + h[2] * 2.5, h[1] * 2.5 + h[3] * 2.5}));

    const Vec one = {1.5};  // m = 1
    Vec d = {4.0, 5.0}, spread(4, 9.0);
    periodic::uplo(d.data(), 2, one.data(), 1, spread.data());
    EXPECT_EQ(spread, (Vec{6.0, 0.0, 7.5, 0.0}));
    periodic::uphi(d.data(), 2, one.data(), 1, spread.data());
    EXPECT_EQ(spread, (Vec{0.0, 6.0, 0.0, 7.5}));

    // A sum starts from +0.0: products of -0.0 alone leave +0.0.
    const Vec negative_zero = {-0.0, -0.0}, ones = {1.0, 1.0};
    periodic::downlo(ones.data(), 2, negative_zero.data(), 2, &y);
    EXPECT_FALSE(std::signbit(y));
}

TEST(PeriodicPrimitives, EmptyFilterWritesZerosAndNothingElse) {
    const Vec x = {1, 2, 3, 4};
    Vec y(4, 9.0);
    periodic::downlo(x.data(), 4, nullptr, 0, y.data());
    EXPECT_EQ(y, (Vec{0, 0, 9, 9}));
    Vec z(8, 9.0);
    periodic::uphi(x.data(), 4, nullptr, 0, z.data());
    EXPECT_EQ(z, Vec(8, 0.0));
}

// One step of analysis and synthesis rebuilds every even-length signal, also when the
// filter is longer than the signal.
TEST(PeriodicPrimitives, OneStepReconstructs) {
    for (const Vec& h : {support::haar(), support::daubechies4(), support::daubechies8()}) {
        const Vec g = highpass(h);
        const int m = static_cast<int>(h.size());
        for (int n : {2, 4, 6, 10, 32}) {
            const Vec x = random_values(n, static_cast<unsigned>(n + m));
            Vec lo(n / 2), hi(n / 2), a(n), b(n), back(n);
            periodic::downlo(x.data(), n, h.data(), m, lo.data());
            periodic::downhi(x.data(), n, g.data(), m, hi.data());
            periodic::uplo(lo.data(), n / 2, h.data(), m, a.data());
            periodic::uphi(hi.data(), n / 2, g.data(), m, b.data());
            periodic::adddouble(a.data(), b.data(), n, back.data());
            for (int i = 0; i < n; ++i) EXPECT_NEAR(back[i], x[i], 1e-14) << "m=" << m << " n=" << n;
        }
    }
}

// The multilevel transforms against their steps written out on the literal primitives, two
// columns at a time, for filters that wrap at the coarse levels and filters longer than
// the kernels take in one block.
TEST(PeriodicTransform, MatchesLiteralStepsOnEveryPath) {
    testing_support::for_each_path([] {
        unsigned seed = 7;
        for (int J : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 18}) {  // 2^18: results streamed past the caches
            const int n = 1 << J;
            std::vector<int> taps = {0, 1, 2, 3, 8, 9, 20, 65, 130};
            if (J > 10) taps = {8, 9};
            for (int m : taps) {
                const Vec h = values(m, seed++), g = highpass(h);
                for (int L : {-2, 0, 1, J - 1, J, J + 1}) {
                    if (J > 10 && L != 0) continue;
                    SCOPED_TRACE(testing::Message() << "J " << J << " m " << m << " L " << L);
                    const int offset = (J + m) % 2;
                    Framed x(values(2 * n, seed++), offset), y(Vec(2 * n, kSentinel), 1 - offset);
                    Framed back(Vec(2 * n, kSentinel), offset);
                    Vec s1(n), s2(n), want(2 * n), want_back(2 * n);
                    periodic::dpwt(x.data(), n, 2, L, J, g.data(), h.data(), m, y.data(), s1.data());
                    literal::dpwt(x.data(), n, 2, L, J, g.data(), h.data(), m, want.data());
                    ASSERT_TRUE(same_bits(y.values(), want));
                    periodic::idpwt(y.data(), n, 2, L, J, g.data(), h.data(), m, back.data(), s1.data(), s2.data());
                    literal::idpwt(y.data(), n, 2, L, J, g.data(), h.data(), m, want_back.data());
                    ASSERT_TRUE(same_bits(back.values(), want_back));
                    ASSERT_TRUE(y.intact() && back.intact());
                }
            }
        }
    });
}

TEST(PeriodicTransform, Inverts) {
    const Vec h = support::daubechies8(), g = highpass(h);
    for (int J = 0; J <= 9; ++J) {
        const int n = 1 << J;
        const Vec x = random_values(2 * n, static_cast<unsigned>(J));  // two columns
        for (int L = -2; L <= J + 1; ++L) {
            Vec y(2 * n), back(2 * n), s1(n), s2(n);
            periodic::dpwt(x.data(), n, 2, L, J, g.data(), h.data(), 8, y.data(), s1.data());
            periodic::idpwt(y.data(), n, 2, L, J, g.data(), h.data(), 8, back.data(), s1.data(), s2.data());
            for (int i = 0; i < 2 * n; ++i) ASSERT_NEAR(back[i], x[i], 1e-12) << "J=" << J << " L=" << L;
            if (L >= J) {
                EXPECT_EQ(y, x);
            }
        }
    }
}

// The columns split over threads: the same bits as one thread for any count, on shapes just
// below and above the size from which a call splits (2^18 values), odd column counts, and
// scratch slices more than the threads.
TEST(PeriodicTransformThreads, ColumnsGiveTheSameBitsForEveryThreadCount) {
    const Vec h = support::daubechies8(), g = highpass(h);
    struct Shape {
        int J, k, L;
    };
    const Shape shapes[] = {{10, 255, 0}, {10, 257, 2}, {12, 65, 0}, {17, 2, 1}, {0, 262145, 0}, {3, 32769, 1},
                            {16, 5, 0},   {4, 16390, 7}};
    for (const Shape& shape : shapes) {
        const int n = 1 << shape.J, k = shape.k;
        SCOPED_TRACE(testing::Message() << "n " << n << " k " << k);
        const Vec x = random_values(static_cast<std::size_t>(n) * k, static_cast<unsigned>(n + k));
        Vec want(x.size()), want_back(x.size()), s1(n), s2(n);
        parallel::set_threads(1);
        periodic::dpwt(x.data(), n, k, shape.L, shape.J, g.data(), h.data(), 8, want.data(), s1.data());
        periodic::idpwt(want.data(), n, k, shape.L, shape.J, g.data(), h.data(), 8, want_back.data(), s1.data(),
                        s2.data());
        for (int threads : {1, 2, 3, 7, 0}) {
            parallel::set_threads(threads);
            const int chosen = periodic::column_slices(n, k);
            ASSERT_GE(chosen, 1);
            ASSERT_LE(chosen, std::max(1, std::min(k, parallel::threads())));
            if (static_cast<long long>(n) * k < (1 << 18)) {
                ASSERT_EQ(chosen, 1);
            }
            for (int slices : {chosen, std::min(k, 9)}) {
                SCOPED_TRACE(testing::Message() << "threads " << threads << " slices " << slices);
                Vec y(x.size()), back(x.size()), a(static_cast<std::size_t>(n) * slices, kSentinel),
                    b(static_cast<std::size_t>(n) * slices, kSentinel), c(static_cast<std::size_t>(n) * slices);
                periodic::dpwt(x.data(), n, k, shape.L, shape.J, g.data(), h.data(), 8, y.data(), a.data(), slices);
                ASSERT_TRUE(same_bits(y, want));
                periodic::idpwt(y.data(), n, k, shape.L, shape.J, g.data(), h.data(), 8, back.data(), b.data(),
                                c.data(), slices);
                ASSERT_TRUE(same_bits(back, want_back));
            }
        }
    }
    parallel::set_threads(0);
}

// One long signal (and two) whose levels split their output ranges: the same bits as one thread
// for any count, from below the length that splits (lowered to 2^19 here, so that the splits
// of the longest signals are met at test sizes) to two split levels that stream, with
// filters that run through the vector steps (odd and even) and one too long for them, coarse
// levels and the whole depth, the signal one double off alignment.
TEST(PeriodicTransformThreads, LongSignalLevelsGiveTheSameBitsForEveryThreadCount) {
    struct Shape {
        int J, k, m, L;
    };
    const Shape shapes[] = {{18, 1, 8, 0}, {19, 1, 8, 0}, {19, 1, 3, 4}, {19, 2, 9, 3}, {19, 1, 65, 2}, {20, 1, 8, 0}};
    periodic::set_split_signal_length(1 << 19);
    for (const Shape& shape : shapes) {
        const int n = 1 << shape.J, k = shape.k, m = shape.m;
        SCOPED_TRACE(testing::Message() << "n " << n << " k " << k << " m " << m << " L " << shape.L);
        const Vec h = m == 8 ? support::daubechies8() : values(m, static_cast<unsigned>(m)), g = highpass(h);
        const Vec x = values(static_cast<long long>(n) * k, static_cast<unsigned>(n + m));
        Vec want(x.size()), want_back(x.size()), s1(n), s2(n);
        periodic::dpwt(x.data(), n, k, shape.L, shape.J, g.data(), h.data(), m, want.data(), s1.data());
        periodic::idpwt(want.data(), n, k, shape.L, shape.J, g.data(), h.data(), m, want_back.data(), s1.data(),
                        s2.data());
        for (int threads : {1, 2, 3, 7, 0}) {
            SCOPED_TRACE(testing::Message() << "threads " << threads);
            parallel::set_threads(threads);
            const int slices = periodic::column_slices(n, k);
            const std::size_t lines = static_cast<std::size_t>(n) * slices;
            Framed in(x, 1), y(Vec(x.size(), kSentinel), 1), back(Vec(x.size(), kSentinel), 0);
            Framed a(Vec(lines, kSentinel), 0), b(Vec(lines, kSentinel), 1), c(Vec(lines, kSentinel), 0);
            periodic::dpwt(in.data(), n, k, shape.L, shape.J, g.data(), h.data(), m, y.data(), a.data(), slices);
            ASSERT_TRUE(same_bits(y.values(), want));
            periodic::idpwt(y.data(), n, k, shape.L, shape.J, g.data(), h.data(), m, back.data(), b.data(), c.data(),
                            slices);
            ASSERT_TRUE(same_bits(back.values(), want_back));
            ASSERT_TRUE(y.intact() && back.intact() && a.intact() && b.intact() && c.intact());
        }
    }
    periodic::set_split_signal_length(0);
    parallel::set_threads(0);
}

// Images whose passes split their rows and columns: the same bits as one thread for any count,
// below the side that splits (1024) and above, with filters through every kind of pass (first
// level and synthesis column by column, odd and even; the row strips and column filters of the
// filters too long for those), every level, slices more than the threads, the image off line
// alignment and the scratch checked for writes past its end.
TEST(PeriodicTransformThreads, ImagePassesGiveTheSameBitsForEveryThreadCount) {
    struct Shape {
        int J, m, L;
    };
    const Shape shapes[] = {{9, 8, 0}, {10, 8, 0}, {10, 3, 6}, {10, 66, 8}, {10, 8, 10}};
    for (const Shape& shape : shapes) {
        const int n = 1 << shape.J, m = shape.m;
        SCOPED_TRACE(testing::Message() << "side " << n << " m " << m << " L " << shape.L);
        const Vec h = m == 8 ? support::daubechies8() : values(m, static_cast<unsigned>(m)), g = highpass(h);
        const Vec x = values(static_cast<long long>(n) * n, static_cast<unsigned>(n + m));
        Vec want(x.size()), want_back(x.size()), one(periodic::kImageScratchLines * static_cast<std::size_t>(n));
        periodic::dpwt2(x.data(), n, n, shape.L, shape.J, g.data(), h.data(), m, want.data(), one.data());
        periodic::idpwt2(want.data(), n, n, shape.L, shape.J, g.data(), h.data(), m, want_back.data(), one.data());
        for (int threads : {1, 2, 3, 7, 0}) {
            parallel::set_threads(threads);
            const int chosen = periodic::image_slices(n);
            ASSERT_GE(chosen, 1);
            ASSERT_LE(chosen, parallel::threads());
            if (n < 1024) {
                ASSERT_EQ(chosen, 1);
            }
            for (int slices : {chosen, 9}) {
                if (slices == 9 && threads != 3) continue;
                SCOPED_TRACE(testing::Message() << "threads " << threads << " slices " << slices);
                Framed in(x, 2), y(Vec(x.size(), kSentinel), 2), back(Vec(x.size(), kSentinel), 3);
                Framed scratch(Vec(periodic::kImageScratchLines * static_cast<std::size_t>(n) * slices, 0.0), 1);
                periodic::dpwt2(in.data(), n, n, shape.L, shape.J, g.data(), h.data(), m, y.data(), scratch.data(),
                                slices);
                ASSERT_TRUE(same_bits(y.values(), want));
                periodic::idpwt2(y.data(), n, n, shape.L, shape.J, g.data(), h.data(), m, back.data(), scratch.data(),
                                 slices);
                ASSERT_TRUE(same_bits(back.values(), want_back));
                ASSERT_TRUE(y.intact() && back.intact() && scratch.intact());
            }
        }
    }
    parallel::set_threads(0);
}

// Both 2-D directions on dyadic sides 1 to 64 against the literal steps, bit for bit.
TEST(PeriodicTransform2D, MatchesLiteralStepsOnEveryPath) {
    testing_support::for_each_path([] {
        unsigned seed = 11;
        for (int J = 0; J <= 6; ++J) {
            const int n = 1 << J;
            const int lines = periodic::kImageScratchLines * n;
            for (int m : {0, 1, 2, 3, 4, 7, 8, 9, 16, 65, 130}) {
                const Vec h = values(m, seed++), g = highpass(h);
                for (int L : {-1, 0, 1, J - 1, J}) {
                    SCOPED_TRACE(testing::Message() << "side " << n << " m " << m << " L " << L);
                    const int offset = (J + m + L + 8) % 2;
                    Framed x(values(n * n, seed++), offset), y(Vec(n * n, kSentinel), 1 - offset);
                    Framed back(Vec(n * n, kSentinel), offset), scratch(Vec(lines, 0.0), offset);
                    Vec want(n * n), want_back(n * n);
                    periodic::dpwt2(x.data(), n, n, L, J, g.data(), h.data(), m, y.data(), scratch.data());
                    literal::dpwt2(x.data(), n, L, J, g.data(), h.data(), m, want.data());
                    ASSERT_TRUE(same_bits(y.values(), want));
                    periodic::idpwt2(y.data(), n, n, L, J, g.data(), h.data(), m, back.data(), scratch.data());
                    literal::idpwt2(y.data(), n, L, J, g.data(), h.data(), m, want_back.data());
                    ASSERT_TRUE(same_bits(back.values(), want_back));
                    ASSERT_TRUE(x.intact() && y.intact() && back.intact() && scratch.intact());
                }
            }
        }
    });
}

// A side large enough for the passes that stream their results around the caches, with the
// image two doubles past a line boundary (as the C heap places large blocks).
TEST(PeriodicTransform2D, LargeImageMatchesLiteralStepsOnEveryPath) {
    const int J = 10, n = 1 << J;
    const Vec h = support::daubechies8(), g = highpass(h);
    const Vec image = values(static_cast<long long>(n) * n, 5);
    for (int L : {0, J - 1}) {
        Vec want(image.size()), want_back(image.size());
        literal::dpwt2(image.data(), n, L, J, g.data(), h.data(), 8, want.data());
        literal::idpwt2(want.data(), n, L, J, g.data(), h.data(), 8, want_back.data());
        testing_support::for_each_path([&] {
            SCOPED_TRACE(testing::Message() << "L " << L);
            Framed x(image, 2), y(Vec(image.size(), kSentinel), 2), back(Vec(image.size(), kSentinel), 3);
            Framed scratch(Vec(periodic::kImageScratchLines * n, 0.0), 1);
            periodic::dpwt2(x.data(), n, n, L, J, g.data(), h.data(), 8, y.data(), scratch.data());
            ASSERT_TRUE(same_bits(y.values(), want));
            periodic::idpwt2(y.data(), n, n, L, J, g.data(), h.data(), 8, back.data(), scratch.data());
            ASSERT_TRUE(same_bits(back.values(), want_back));
            ASSERT_TRUE(y.intact() && back.intact() && scratch.intact());
        });
    }
}

TEST(PeriodicTransform2D, WorkedCasesAndReconstruction) {
    const Vec h = support::haar(), g = highpass(h);
    const int lines = periodic::kImageScratchLines;
    const Vec image = {1, 3, 2, 4};  // ((1, 2), (3, 4)) column by column
    Vec out(4), scratch(2 * lines), back(4);
    periodic::dpwt2(image.data(), 2, 2, 0, 1, g.data(), h.data(), 2, out.data(), scratch.data());
    const Vec want = {5, 2, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], want[i], 1e-14);
    periodic::idpwt2(out.data(), 2, 2, 0, 1, g.data(), h.data(), 2, back.data(), scratch.data());
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], image[i], 1e-14);

    Vec ramp(16), coeffs(16), s4(4 * lines);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) ramp[r + 4 * c] = 4 * r + c + 1;
    periodic::dpwt2(ramp.data(), 4, 4, 1, 2, g.data(), h.data(), 2, coeffs.data(), s4.data());
    const double rows_want[4][4] = {{7, 11, 1, 1}, {23, 27, 1, 1}, {4, 4, 0, 0}, {4, 4, 0, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(coeffs[r + 4 * c], rows_want[r][c], 1e-13);

    const Vec d8 = support::daubechies8(), g8 = highpass(d8);
    for (int J = 0; J <= 5; ++J) {
        const int n = 1 << J;
        const Vec x = random_values(n * n, static_cast<unsigned>(100 + J));
        for (int L = -1; L <= J; ++L) {
            Vec y(n * n), z(n * n), t(lines * n);
            periodic::dpwt2(x.data(), n, n, L, J, g8.data(), d8.data(), 8, y.data(), t.data());
            periodic::idpwt2(y.data(), n, n, L, J, g8.data(), d8.data(), 8, z.data(), t.data());
            for (int i = 0; i < n * n; ++i) ASSERT_NEAR(z[i], x[i], 1e-12) << "J=" << J << " L=" << L;
            if (L >= J) {
                EXPECT_EQ(y, x);
            }
        }
    }
}

TEST(PeriodicTransform2D, StridedCopies) {
    const Vec a = {0, 1, 2, 3, 4, 5, 6, 7, 8};  // 3 x 3
    Vec row(3);
    periodic::unpackdouble(a.data(), 3, 3, 1, row.data());
    EXPECT_EQ(row, (Vec{1, 4, 7}));
    Vec b(9, 0.0);
    periodic::packdouble(row.data(), 3, 3, 2, b.data());
    EXPECT_EQ(b, (Vec{0, 0, 1, 0, 0, 4, 0, 0, 7}));
}

}  // namespace
