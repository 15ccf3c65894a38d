// The centred filtering primitives: worked values, bit-for-bit agreement with the literal
// formulas, the transpose identity, one-step reconstruction and the even-length guard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "kernels/symmetric/filters.h"
#include "tests/literal/symmetric.h"
#include "tests/support/biorthogonal.h"
#include "tests/support/paths.h"

namespace {

using Vec = std::vector<double>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

Vec random_vec(int n, unsigned seed) {
    std::mt19937_64 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Vec v(static_cast<size_t>(n));
    for (double& x : v) x = uniform(generator);
    return v;
}

bool same_bits(const Vec& a, const Vec& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

using Filtering = void (*)(const double*, int, const double*, int, double*);

struct Primitive {
    const char* name;
    Filtering fast;
    Filtering literal;
    bool synthesis;  // true: length p in, 2p out; false: n in, n/2 out
};
const Primitive kPrimitives[] = {
    {"downlopbs", symmetric::downlopbs, literal_symmetric::downlopbs, false},
    {"downhipbs", symmetric::downhipbs, literal_symmetric::downhipbs, false},
    {"uplopbs", symmetric::uplopbs, literal_symmetric::uplopbs, true},
    {"uphipbs", symmetric::uphipbs, literal_symmetric::uphipbs, true},
};

int output_length(const Primitive& p, int length) { return p.synthesis ? 2 * length : length / 2; }

// Runs a primitive on an output framed by NaN guards and the filter framed by NaN guards,
// so that a write outside the stated outputs, or a read outside the filter, shows.
Vec apply(const Primitive& p, const Vec& in, const Vec& filter) {
    const int length = static_cast<int>(in.size());
    const int out = output_length(p, length);
    Vec framed_filter(filter.size() + 2, kNaN);
    std::copy(filter.begin(), filter.end(), framed_filter.begin() + 1);
    Vec framed_out(static_cast<size_t>(out) + 2, kNaN);
    p.fast(in.data(), length, framed_filter.data() + 1, static_cast<int>(filter.size()), framed_out.data() + 1);
    EXPECT_TRUE(std::isnan(framed_out.front()) && std::isnan(framed_out.back())) << p.name << " wrote outside";
    return Vec(framed_out.begin() + 1, framed_out.end() - 1);
}

Vec apply_literal(const Primitive& p, const Vec& in, const Vec& filter) {
    Vec out(static_cast<size_t>(output_length(p, static_cast<int>(in.size()))), kNaN);
    p.literal(in.data(), static_cast<int>(in.size()), filter.data(), static_cast<int>(filter.size()), out.data());
    return out;
}

Vec mirrored(const Vec& h) {
    Vec g(h.size());
    symmetric::mirrorsymmfilt(h.data(), g.data(), static_cast<int>(h.size()));
    return g;
}

TEST(SymmetricFilters, MatchLiteralFormulasBitForBit) {
    // Lengths from one sample up, filters from empty to many times longer than the signal,
    // even lengths included.
    const int lengths[] = {1, 2, 3, 4, 5, 6, 8, 16, 33, 64};
    const int taps[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 31, 64, 129};
    unsigned seed = 1;
    for (const Primitive& p : kPrimitives)
        for (int length : lengths)
            for (int m : taps) {
                SCOPED_TRACE(testing::Message() << p.name << " length " << length << " m " << m);
                const Vec in = random_vec(length, seed++);
                const Vec filter = random_vec(m, seed++);
                const Vec fast = apply(p, in, filter);
                EXPECT_TRUE(same_bits(fast, apply_literal(p, in, filter)));
                for (double v : fast) ASSERT_FALSE(std::isnan(v)) << "read outside the filter";
            }
}

// The six filtering kernels in one shape: one or two inputs of `length` values, one or two
// filters, one or two outputs.
struct Kernel {
    const char* name;
    bool two_filters;
    bool synthesis;
    // in2, f2, out2 are used only where the kernel has them
    void (*fast)(const double* in, const double* in2, int length, const double* f1, int m1, const double* f2, int m2,
                 double* out, double* out2);
    void (*literal)(const double* in, const double* in2, int length, const double* f1, int m1, const double* f2,
                    int m2, double* out, double* out2);
};

const Kernel kKernels[] = {
    {"downlopbs", false, false,
     [](const double* x, const double*, int n, const double* h, int m, const double*, int, double* y, double*) {
         symmetric::downlopbs(x, n, h, m, y);
     },
     [](const double* x, const double*, int n, const double* h, int m, const double*, int, double* y, double*) {
         literal_symmetric::downlopbs(x, n, h, m, y);
     }},
    {"downhipbs", false, false,
     [](const double* x, const double*, int n, const double* g, int m, const double*, int, double* y, double*) {
         symmetric::downhipbs(x, n, g, m, y);
     },
     [](const double* x, const double*, int n, const double* g, int m, const double*, int, double* y, double*) {
         literal_symmetric::downhipbs(x, n, g, m, y);
     }},
    {"uplopbs", false, true,
     [](const double* z, const double*, int p, const double* h, int m, const double*, int, double* y, double*) {
         symmetric::uplopbs(z, p, h, m, y);
     },
     [](const double* z, const double*, int p, const double* h, int m, const double*, int, double* y, double*) {
         literal_symmetric::uplopbs(z, p, h, m, y);
     }},
    {"uphipbs", false, true,
     [](const double* z, const double*, int p, const double* g, int m, const double*, int, double* y, double*) {
         symmetric::uphipbs(z, p, g, m, y);
     },
     [](const double* z, const double*, int p, const double* g, int m, const double*, int, double* y, double*) {
         literal_symmetric::uphipbs(z, p, g, m, y);
     }},
    {"analysis_step", true, false,
     [](const double* x, const double*, int n, const double* h, int mh, const double* g, int mg, double* low,
        double* high) { symmetric::analysis_step(x, n, h, mh, g, mg, low, high); },
     [](const double* x, const double*, int n, const double* h, int mh, const double* g, int mg, double* low,
        double* high) {
         literal_symmetric::downlopbs(x, n, h, mh, low);
         literal_symmetric::downhipbs(x, n, g, mg, high);
     }},
    {"synthesis_step", true, true,
     [](const double* z, const double* d, int p, const double* h, int mh, const double* g, int mg, double* y,
        double*) { symmetric::synthesis_step(z, d, p, h, mh, g, mg, y); },
     [](const double* z, const double* d, int p, const double* h, int mh, const double* g, int mg, double* y,
        double*) {
         Vec low(2 * static_cast<size_t>(p)), high(2 * static_cast<size_t>(p));
         literal_symmetric::uplopbs(z, p, h, mh, low.data());
         literal_symmetric::uphipbs(d, p, g, mg, high.data());
         for (int t = 0; t < 2 * p; ++t) y[t] = low[t] + high[t];
     }},
    // The step in three ranges of outputs written from their first (the middle one's low-pass
    // outputs alone, its high-pass ones beside a spare copy), as the fused levels use them.
    {"analysis_outputs_at", true, false,
     [](const double* x, const double*, int n, const double* h, int mh, const double* g, int mg, double* low,
        double* high) {
         const int half = n / 2, a = half / 3, b = 2 * half / 3;
         Vec spare(static_cast<size_t>(half));
         symmetric::analysis_outputs_at(x, n, h, mh, g, mg, low, high, 0, a);
         symmetric::analysis_outputs_at(x, n, h, mh, g, mg, low + a, nullptr, a, b);
         symmetric::analysis_outputs_at(x, n, h, mh, g, mg, spare.data(), high + a, a, b);
         symmetric::analysis_outputs_at(x, n, h, mh, g, mg, low + b, high + b, b, half);
     },
     [](const double* x, const double*, int n, const double* h, int mh, const double* g, int mg, double* low,
        double* high) {
         literal_symmetric::downlopbs(x, n, h, mh, low);
         literal_symmetric::downhipbs(x, n, g, mg, high);
     }},
    {"synthesis_outputs_at", true, true,
     [](const double* z, const double* d, int p, const double* h, int mh, const double* g, int mg, double* y,
        double*) {
         const int a = p / 3, b = (2 * p + 1) / 3;
         symmetric::synthesis_outputs_at(z, d, p, h, mh, g, mg, y, 0, a);
         symmetric::synthesis_outputs_at(z, d, p, h, mh, g, mg, y + 2 * a, a, b);
         symmetric::synthesis_outputs_at(z, d, p, h, mh, g, mg, y + 2 * b, b, p);
     },
     [](const double* z, const double* d, int p, const double* h, int mh, const double* g, int mg, double* y,
        double*) {
         Vec low(2 * static_cast<size_t>(p)), high(2 * static_cast<size_t>(p));
         literal_symmetric::uplopbs(z, p, h, mh, low.data());
         literal_symmetric::uphipbs(d, p, g, mg, high.data());
         for (int t = 0; t < 2 * p; ++t) y[t] = low[t] + high[t];
     }},
};

// Random values with some signed zeros among them, so that a sum that does not start from
// +0.0 shows.
Vec values_with_zeros(int n, unsigned seed) {
    Vec v = random_vec(n, seed);
    for (int i = 0; i < n; i += 5) v[i] = -0.0;
    return v;
}

// A region of `size` doubles at `offset` (0 or 1) doubles into a NaN-framed buffer: reads
// before or after it bring NaN into a sum, writes show in the frame.
struct Framed {
    Vec store;
    int offset;
    int size;
    Framed(const Vec& values, int offset_)
        : store(values.size() + 4, kNaN), offset(offset_ + 1), size(static_cast<int>(values.size())) {
        std::copy(values.begin(), values.end(), store.begin() + offset);
    }
    double* data() { return store.data() + offset; }
    Vec values() const { return Vec(store.begin() + offset, store.begin() + offset + size); }
    bool frame_intact() const {
        for (int i = 0; i < static_cast<int>(store.size()); ++i)
            if ((i < offset || i >= offset + size) && !std::isnan(store[i])) return false;
        return true;
    }
};

// Every kernel on every vector path against the literal formulas, bit for bit: lengths from
// one sample to a few hundred and a few large ones, filters from empty to longer than the
// signal, inputs, filters and outputs starting on and off a 16-byte boundary.
TEST(SymmetricFilters, EveryVectorPathMatchesTheLiteralFormulas) {
    std::vector<int> lengths;
    for (int n = 1; n <= 130; ++n) lengths.push_back(n);
    for (int n : {191, 256, 300, 1024, 4099}) lengths.push_back(n);
    testing_support::for_each_path([&] {
        unsigned seed = 1000;
        for (const Kernel& k : kKernels)
            for (int length : lengths) {
                const int out_length = k.synthesis ? 2 * length : length / 2;
                std::vector<int> taps = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 13, 17, 33, length - 1, length, length + 1,
                                         2 * length + 3};
                if (length > 300) taps = {1, 7, 9, 16, 31, length + 5};
                for (int m : taps) {
                    if (m < 0) continue;
                    const int m2 = k.two_filters ? (3 * m + 2) % 12 : 0;
                    const int offset = (length + m) % 2;
                    SCOPED_TRACE(testing::Message() << k.name << " length " << length << " m " << m << " m2 " << m2
                                                    << " offset " << offset);
                    Framed in(values_with_zeros(length, seed++), offset), in2(random_vec(length, seed++), 1 - offset);
                    Framed f1(values_with_zeros(m, seed++), 1 - offset), f2(random_vec(m2, seed++), offset);
                    Framed out(Vec(static_cast<size_t>(out_length), kNaN), offset);
                    Framed out2(Vec(static_cast<size_t>(out_length), kNaN), 1 - offset);
                    k.fast(in.data(), in2.data(), length, f1.data(), m, f2.data(), m2, out.data(), out2.data());
                    Vec want(static_cast<size_t>(out_length)), want2(static_cast<size_t>(out_length));
                    k.literal(in.data(), in2.data(), length, f1.data(), m, f2.data(), m2, want.data(), want2.data());
                    ASSERT_TRUE(out.frame_intact() && out2.frame_intact()) << "wrote outside its output";
                    ASSERT_TRUE(same_bits(out.values(), want));
                    if (k.two_filters && !k.synthesis) {
                        ASSERT_TRUE(same_bits(out2.values(), want2));
                    }
                }
            }
    });
}

// Part of the worked case: n = 8, three-tap filters, terms in the order they are added.
TEST(SymmetricFilters, WorkedThreeTapCase) {
    const Vec x = random_vec(8, 11), z = random_vec(4, 12), h = random_vec(3, 13), g = random_vec(3, 14);
    Vec y(4), u(8);
    symmetric::downlopbs(x.data(), 8, h.data(), 3, y.data());
    EXPECT_EQ(y[0], 0.0 + h[0] * x[7] + h[1] * x[0] + h[2] * x[1]);
    EXPECT_EQ(y[3], 0.0 + h[0] * x[5] + h[1] * x[6] + h[2] * x[7]);
    symmetric::downhipbs(x.data(), 8, g.data(), 3, y.data());
    EXPECT_EQ(y[0], 0.0 + g[0] * x[2] + g[1] * x[1] + g[2] * x[0]);
    EXPECT_EQ(y[3], 0.0 + g[0] * x[0] + g[1] * x[7] + g[2] * x[6]);
    symmetric::uplopbs(z.data(), 4, h.data(), 3, u.data());
    EXPECT_EQ(u[0], 0.0 + h[1] * z[0]);
    EXPECT_EQ(u[1], 0.0 + h[0] * z[1] + h[2] * z[0]);
    EXPECT_EQ(u[7], 0.0 + h[0] * z[0] + h[2] * z[3]);
    symmetric::uphipbs(z.data(), 4, g.data(), 3, u.data());
    EXPECT_EQ(u[0], 0.0 + g[0] * z[3] + g[2] * z[0]);
    EXPECT_EQ(u[1], 0.0 + g[1] * z[0]);
    EXPECT_EQ(u[7], 0.0 + g[1] * z[3]);
}

TEST(SymmetricFilters, OneTapSplitsAndInterleaves) {
    const Vec one = {1.0};
    const Vec x = {10, 11, 12, 13, 14, 15, 16, 17};
    Vec y(4);
    symmetric::downlopbs(x.data(), 8, one.data(), 1, y.data());
    EXPECT_EQ(y, (Vec{10, 12, 14, 16}));
    symmetric::downhipbs(x.data(), 8, one.data(), 1, y.data());
    EXPECT_EQ(y, (Vec{11, 13, 15, 17}));
    const Vec z = {1, 2, 3, 4};
    Vec u(8, kNaN);
    symmetric::uplopbs(z.data(), 4, one.data(), 1, u.data());
    EXPECT_EQ(u, (Vec{1, 0, 2, 0, 3, 0, 4, 0}));
    symmetric::uphipbs(z.data(), 4, one.data(), 1, u.data());
    EXPECT_EQ(u, (Vec{0, 1, 0, 2, 0, 3, 0, 4}));
}

// m = 9 over n = 4: the window wraps around the signal more than twice.
TEST(SymmetricFilters, FilterLongerThanSignalWrapsRepeatedly) {
    const Vec x = random_vec(4, 21), h = random_vec(9, 22);
    Vec y(2);
    symmetric::downlopbs(x.data(), 4, h.data(), 9, y.data());
    // window of y[0] starts at (0 - 4) mod 4 = 0 and runs forward
    double want = 0.0;
    for (int k = 0; k < 9; ++k) want += h[k] * x[k % 4];
    EXPECT_EQ(y[0], want);
    symmetric::downhipbs(x.data(), 4, h.data(), 9, y.data());
    // window of y[1] starts at 2 + 5 = 7, i.e. 3, and runs backward
    want = 0.0;
    for (int k = 0; k < 9; ++k) want += h[k] * x[(3 - k % 4 + 4) % 4];
    EXPECT_EQ(y[1], want);
}

TEST(SymmetricFilters, EmptyFilterWritesZeros) {
    for (const Primitive& p : kPrimitives) {
        SCOPED_TRACE(p.name);
        const Vec out = apply(p, random_vec(8, 31), Vec{});
        EXPECT_EQ(out, Vec(out.size(), 0.0));
    }
}

TEST(SymmetricFilters, MirrorsymmfiltAlternatesAboutTheCentre) {
    struct Case {
        Vec h;
        Vec want;
    };
    const Case cases[] = {
        {{2}, {2}},
        {{2, 3}, {2, -3}},
        {{2, 3, 5}, {-2, 3, -5}},
        {{2, 3, 5, 7}, {-2, 3, -5, 7}},
        {{2, 3, 5, 7, 11}, {2, -3, 5, -7, 11}},
        {{2, 3, 5, 7, 11, 13, 17}, {-2, 3, -5, 7, -11, 13, -17}},
        {{2, 3, 5, 7, 11, 13, 17, 19, 23}, {2, -3, 5, -7, 11, -13, 17, -19, 23}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mirrored(c.h), c.want);
        Vec literal(c.h.size());
        literal_symmetric::mirrorsymmfilt(c.h.data(), literal.data(), static_cast<int>(c.h.size()));
        EXPECT_EQ(literal, c.want);
    }
    double untouched = 42.0;
    symmetric::mirrorsymmfilt(nullptr, &untouched, 0);
    EXPECT_EQ(untouched, 42.0);
}

// Column j of an operator, from the unit vector e_j.
std::vector<Vec> operator_columns(Filtering f, int in_length, int out_length, const Vec& filter) {
    std::vector<Vec> columns;
    for (int j = 0; j < in_length; ++j) {
        Vec e(static_cast<size_t>(in_length), 0.0), out(static_cast<size_t>(out_length));
        e[j] = 1.0;
        f(e.data(), in_length, filter.data(), static_cast<int>(filter.size()), out.data());
        columns.push_back(out);
    }
    return columns;
}

// With unit vectors every matrix entry is the same sum of taps added in the same order on
// both sides, so the transpose holds exactly, also where the filter wraps several times.
// `delay` shifts the synthesis outputs: synthesis entry (t, i) is compared with analysis
// entry (i, t - delay).
void expect_transpose(Filtering analysis, Filtering synthesis, const Vec& filter, int p, int delay) {
    const int n = 2 * p;
    const auto down = operator_columns(analysis, n, p, filter);  // down[t][i]
    const auto up = operator_columns(synthesis, p, n, filter);   // up[i][t]
    for (int i = 0; i < p; ++i)
        for (int t = 0; t < n; ++t) ASSERT_EQ(up[i][t], down[(t - delay + n) % n][i]) << "i " << i << " t " << t;
}

TEST(SymmetricFilters, SynthesisIsTheTransposeOfAnalysisForOddLengths) {
    for (int m = 1; m <= 23; m += 2)
        for (int p = 1; p <= 12; ++p) {
            SCOPED_TRACE(testing::Message() << "m " << m << " p " << p);
            const Vec filter = random_vec(m, 100 + m);
            expect_transpose(symmetric::downlopbs, symmetric::uplopbs, filter, p, 0);
            expect_transpose(symmetric::downhipbs, symmetric::uphipbs, filter, p, 0);
        }
}

// The inner-product form, with random vectors, to rounding.
TEST(SymmetricFilters, InnerProductsAgreeForOddLengths) {
    for (int m : {1, 3, 5, 7, 9, 15})
        for (int p : {1, 2, 3, 4, 7, 16}) {
            SCOPED_TRACE(testing::Message() << "m " << m << " p " << p);
            const Vec filter = random_vec(m, 7 * m + p), x = random_vec(2 * p, 3 * p), z = random_vec(p, 5 * p);
            const std::pair<Filtering, Filtering> pairs[] = {{symmetric::downlopbs, symmetric::uplopbs},
                                                             {symmetric::downhipbs, symmetric::uphipbs}};
            for (const auto& [down, up] : pairs) {
                Vec y(p), u(2 * p);
                down(x.data(), 2 * p, filter.data(), m, y.data());
                up(z.data(), p, filter.data(), m, u.data());
                double left = 0.0, right = 0.0;
                for (int i = 0; i < p; ++i) left += z[i] * y[i];
                for (int t = 0; t < 2 * p; ++t) right += x[t] * u[t];
                EXPECT_NEAR(left, right, 1e-13);
            }
        }
}

// Even lengths: the high-pass pair stays transposed, the low-pass synthesis runs one sample
// behind the transpose of its analysis.
TEST(SymmetricFilters, EvenLengthsSynthesiseWithTheCentreBeforeTheMiddle) {
    for (int m = 2; m <= 12; m += 2)
        for (int p = 1; p <= 6; ++p) {
            SCOPED_TRACE(testing::Message() << "m " << m << " p " << p);
            const Vec filter = random_vec(m, 200 + m);
            expect_transpose(symmetric::downlopbs, symmetric::uplopbs, filter, p, 1);
            expect_transpose(symmetric::downhipbs, symmetric::uphipbs, filter, p, 0);
        }
}

TEST(SymmetricFilters, OneStepReconstructsWithBiorthogonalPairs) {
    for (const auto& pair : {support::five_three(), support::nine_seven()})
        for (bool exchanged : {false, true}) {
            const Vec& ht = exchanged ? pair.synthesis : pair.analysis;
            const Vec& h = exchanged ? pair.analysis : pair.synthesis;
            const Vec gt = mirrored(h), g = mirrored(ht);
            for (int n : {2, 4, 6, 8, 10, 16, 64}) {
                SCOPED_TRACE(testing::Message() << pair.name << (exchanged ? " exchanged" : "") << " n " << n);
                const int p = n / 2;
                const Vec x = random_vec(n, 300 + n);
                Vec a(p), d(p), low(n), high(n);
                symmetric::downlopbs(x.data(), n, ht.data(), static_cast<int>(ht.size()), a.data());
                symmetric::downhipbs(x.data(), n, gt.data(), static_cast<int>(gt.size()), d.data());
                symmetric::uplopbs(a.data(), p, h.data(), static_cast<int>(h.size()), low.data());
                symmetric::uphipbs(d.data(), p, g.data(), static_cast<int>(g.size()), high.data());
                for (int t = 0; t < n; ++t) EXPECT_NEAR(low[t] + high[t], x[t], 1e-14) << "t " << t;
            }
        }
}

}  // namespace
