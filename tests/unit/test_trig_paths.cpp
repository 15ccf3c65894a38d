// The five trigonometric kernels on every vector path the processor has, bit for bit
// against their literal versions: every power-of-two length up to 2^17 (past the lengths at
// which the engines change their order of work), inputs and outputs one double off their
// alignment, tables kept between calls and tables built for the call, and special values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernels/trig/dct.h"
#include "kernels/trig/dct4.h"
#include "kernels/trig/hartley.h"
#include "tests/literal/trig.h"
#include "tests/support/paths.h"
#include "tests/unit/trig_testing.h"

namespace {

using trig_testing::uniform;
using Vec = std::vector<double>;

// Bit for bit, signed zeros included, except that any NaN equals any NaN: which of two NaN
// operands an operation passes on depends on their order, which compilers may swap (the
// payload is no part of the result); where the result is NaN, both must be.
long first_difference(const double* a, const double* b, long n) {
    for (long i = 0; i < n; ++i)
        if (!trig_testing::same_bits(a[i], b[i]) && !(std::isnan(a[i]) && std::isnan(b[i]))) return i;
    return -1;
}

constexpr int kLongest = 17;

// A signal whose values sit one double past an aligned start.
struct Shifted {
    explicit Shifted(const Vec& v) : store(v.size() + 1, -7.0) {
        for (size_t i = 0; i < v.size(); ++i) store[i + 1] = v[i];
    }
    double* data() { return store.data() + 1; }
    Vec values() const { return Vec(store.begin() + 1, store.end()); }
    Vec store;
};

// Signals with NaNs (with payloads and signs), infinities, signed zeros, subnormals and
// huge values mixed into noise, or alone.
std::vector<Vec> special_signals(int n, unsigned seed) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double specials[] = {-0.0, 0.0, inf, -inf, nan, -nan, 1e-310, -tiny, 1e308, -1e308};
    std::vector<Vec> out;
    Vec zeros(n, 0.0), negative_zeros(n, -0.0), sparse = uniform(n, seed), mixed = uniform(n, seed + 1);
    for (int i = 0; i < n; ++i) {
        if (i % 3 != 0) sparse[i] = (i % 2) ? -0.0 : 0.0;
        if (i % 5 == 2) mixed[i] = specials[(i / 5) % 10];
    }
    out.push_back(zeros);
    out.push_back(negative_zeros);
    out.push_back(sparse);
    out.push_back(mixed);
    return out;
}

TEST(TrigPaths, HartleyMatchesLiteralOnEveryPath) {
    testing_support::for_each_path([] {
        for (int m = 0; m <= kLongest; ++m) {
            const int n = 1 << m;
            const Vec x = uniform(n, 11000 + m);
            Vec slow = x, ts(trig::hartley_table_size(m) + 1, 0.0);
            literal::hartley(slow.data(), m, ts.data());
            // With and without room lent, tables built by the call; the room's contents
            // do not matter.
            for (bool room : {false, true}) {
                Shifted fast(x), t(Vec(trig::hartley_table_size(m) + 1, 0.0)), spare(Vec(n, std::nan("")));
                trig::hartley_with_room(fast.data(), m, t.data(), room ? spare.data() : nullptr);
                EXPECT_EQ(first_difference(fast.data(), slow.data(), n), -1) << "n = " << n << " room " << room;
            }
        }
    });
}

using Kernel = void (*)(double*, double*, int, double*);
using TabledKernel = void (*)(double*, double*, int, const trig::DctTables&);
using IntoKernel = void (*)(const double*, double*, double*, int, const trig::DctTables&);

struct Transform {
    const char* name;
    Kernel fast;
    TabledKernel tabled;
    IntoKernel into;
    Kernel slow;
};

const Transform kTransforms[] = {
    {"dct", trig::dct, trig::dct, trig::dct, literal::dct},
    {"idct", trig::idct, trig::idct, trig::idct, literal::idct},
    {"dst", trig::dst, trig::dst, trig::dst, literal::dst},
    {"idst", trig::idst, trig::idst, trig::idst, literal::idst},
};

// The kernel four ways (a fresh table area, the kept tables in place and from one array
// into another, tables built into storage of the call's own) must give the literal bits.
void expect_all_ways_literal(const Transform& t, const Vec& x, int m, const char* what) {
    const int n = 1 << m;
    Vec slow = x, ys(n), qs(trig::dct_table_size(m), 0.0);
    t.slow(slow.data(), ys.data(), m, qs.data());
    Shifted a(x), ya(Vec(n, 0.0)), qa(Vec(trig::dct_table_size(m), 0.0));
    t.fast(a.data(), ya.data(), m, qa.data());
    EXPECT_EQ(first_difference(a.data(), slow.data(), n), -1) << t.name << " area, n = " << n << " " << what;
    const auto kept = trig::kept_dct_tables(m);
    ASSERT_TRUE(kept) << n;
    Shifted b(x), yb(Vec(n, 0.0));
    t.tabled(b.data(), yb.data(), m, *kept);
    EXPECT_EQ(first_difference(b.data(), slow.data(), n), -1) << t.name << " kept, n = " << n << " " << what;
    Shifted in(x), out(Vec(n, 4.0)), yo(Vec(n, 0.0));
    t.into(in.data(), out.data(), yo.data(), m, *kept);
    EXPECT_EQ(first_difference(out.data(), slow.data(), n), -1) << t.name << " into, n = " << n << " " << what;
    EXPECT_EQ(first_difference(in.data(), x.data(), n), -1) << t.name << " into wrote its input";
    Shifted c(x), yc(Vec(n, 0.0)), storage(Vec(trig::dct_table_size(m), 9.0));
    t.tabled(c.data(), yc.data(), m, trig::build_dct_tables(m, storage.data()));
    EXPECT_EQ(first_difference(c.data(), slow.data(), n), -1) << t.name << " built, n = " << n << " " << what;
}

TEST(TrigPaths, CosineAndSineTransformsMatchLiteralOnEveryPath) {
    testing_support::for_each_path([] {
        for (const Transform& t : kTransforms)
            for (int m = 0; m <= kLongest; ++m) expect_all_ways_literal(t, uniform(1 << m, 12000 + m), m, "noise");
    });
}

void expect_dct4_literal(const Vec& x, const char* what) {
    const int n = static_cast<int>(x.size());
    Vec slow(n), w(8 * n);
    literal::CosineTransform4(x.data(), slow.data(), w.data(), n);
    // Kept tables, a work area of 8n (tables kept or built there), tables built for the call.
    Shifted xs(x), y(Vec(n, 0.0)), work(Vec(4 * n, std::nan("")));
    const auto kept = trig::kept_dct4_tables(n);
    ASSERT_TRUE(kept) << n;
    trig::CosineTransform4(xs.data(), y.data(), work.data(), n, *kept);
    EXPECT_EQ(first_difference(y.data(), slow.data(), n), -1) << "kept, n = " << n << " " << what;
    Shifted wide(Vec(8 * n, std::nan(""))), y8(Vec(n, 0.0));
    trig::CosineTransform4(xs.data(), y8.data(), wide.data(), n);
    EXPECT_EQ(first_difference(y8.data(), slow.data(), n), -1) << "8n, n = " << n << " " << what;
    Shifted storage(Vec(trig::dct4_table_size(n) + 1, 3.0)), yb(Vec(n, 0.0));
    trig::CosineTransform4(xs.data(), yb.data(), work.data(), n, trig::build_dct4_tables(n, storage.data()));
    EXPECT_EQ(first_difference(yb.data(), slow.data(), n), -1) << "built, n = " << n << " " << what;
    // In place.
    Shifted inplace(x);
    trig::CosineTransform4(inplace.data(), inplace.data(), work.data(), n, *kept);
    EXPECT_EQ(first_difference(inplace.data(), slow.data(), n), -1) << "in place, n = " << n << " " << what;
}

TEST(TrigPaths, CosineTransform4MatchesLiteralOnEveryPath) {
    testing_support::for_each_path([] {
        for (int m = 0; m <= kLongest; ++m) expect_dct4_literal(uniform(1 << m, 13000 + m), "noise");
    });
}

TEST(TrigPaths, SpecialValuesOnEveryPath) {
    testing_support::for_each_path([] {
        for (int m : {0, 1, 2, 3, 4, 5, 6, 7, 10, 13}) {
            for (const Vec& x : special_signals(1 << m, 500 + m)) {
                for (const Transform& t : kTransforms) expect_all_ways_literal(t, x, m, "special values");
                expect_dct4_literal(x, "special values");
                Vec fast = x, slow = x, tf(trig::hartley_table_size(m) + 1, 0.0), ts = tf;
                trig::hartley(fast.data(), m, tf.data());
                literal::hartley(slow.data(), m, ts.data());
                EXPECT_EQ(first_difference(fast.data(), slow.data(), 1 << m), -1) << "hartley, n = " << (1 << m);
            }
        }
    });
}

}  // namespace
