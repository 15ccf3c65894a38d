// The five trigonometric plug-ins through the embedded host: messages and their order,
// shapes, worked values, and the same bits as the kernels they call.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernels/trig/dct.h"
#include "kernels/trig/dct4.h"
#include "kernels/trig/kept_tables.h"
#include "tests/support/call.h"

namespace {

using namespace support;
using Vec = std::vector<double>;

// These four share the wording of their messages and, through the Hartley engine, its truncated
// constants, so they can be tested in one loop. CosineTransform4 differs in both and is joined to
// them only in kAll.
const char* const kHartleyBased[] = {"CosineTransform2", "CosineTransform3", "SineTransform2",
                                     "SineTransform3"};
const char* const kAll[] = {"CosineTransform2", "CosineTransform3", "SineTransform2", "SineTransform3",
                            "CosineTransform4"};

std::string message(const std::string& plugin, const char* text) { return plugin + " " + text; }

// Most bad calls here carry two faults at once, so the message that comes back shows which check
// ran first: input count, then output count, then length.
TEST(TrigGateways, MessagesInTheirOrder) {
    const Value x4 = row({1, 2, 3, 4});
    for (const char* p : kHartleyBased) {
        const std::string inputs = message(p, "requires one input argument.");
        const std::string outputs = message(p, "requires one output argument.");
        const std::string length = message(p, "requires dyadic length");
        EXPECT_EQ(error_of(p, {}, 1), inputs);
        EXPECT_EQ(error_of(p, {x4, x4}, 1), inputs);
        EXPECT_EQ(error_of(p, {row({1, 2, 3}), x4}, 0), inputs);  // inputs first, whatever else
        EXPECT_EQ(error_of(p, {x4}, 0), outputs);
        // Wrong in output count and in length (3 is no power of two); the output message must win.
        EXPECT_EQ(error_of(p, {row({1, 2, 3})}, 2), outputs);
        EXPECT_EQ(error_of(p, {row({1, 2, 3, 4, 5, 6})}, 1), length);
        // The length is the row count once there is more than one row: 6 fails here although the 4
        // columns alone would pass.
        EXPECT_EQ(error_of(p, {zeros(6, 4)}, 1), length);
        EXPECT_EQ(error_of(p, {zeros(0, 0)}, 1), length);
        // A single row takes its length from the columns, here 0, which is refused as not dyadic.
        // Taking the row count instead would give n = 1 and let it through.
        EXPECT_EQ(error_of(p, {zeros(1, 0)}, 1), length);
    }
    // This one's input-count message has its own wording, plural included.
    const char* const p = "CosineTransform4";
    EXPECT_EQ(error_of(p, {}, 1), "CosineTransform4 requires one input arguments.");
    EXPECT_EQ(error_of(p, {x4, x4}, 0), "CosineTransform4 requires one input arguments.");
    EXPECT_EQ(error_of(p, {x4}, 0), "CosineTransform4 requires one output argument.");
    EXPECT_EQ(error_of(p, {row({1, 2, 3})}, 3), "CosineTransform4 requires one output argument.");
    EXPECT_EQ(error_of(p, {row({1, 2, 3, 4, 5, 6})}, 1), "CosineTransform4 requires dyadic length");
    EXPECT_EQ(error_of(p, {zeros(0, 0)}, 1), "CosineTransform4 requires dyadic length");
}

TEST(TrigGateways, MalformedInputGetsAMessage) {
    for (const char* p : kAll) {
        Value single = row({1, 2, 3, 4});
        // Only the class tag changes; the four values stay a valid dyadic signal, so nothing but
        // the type check can refuse the call.
        single.element = embedded::ElementClass::single;
        Value sparse = row({1, 2, 3, 4});
        sparse.sparse = true;
        EXPECT_EQ(error_of(p, {single}, 1), message(p, "requires full double arrays"));
        EXPECT_EQ(error_of(p, {sparse}, 1), message(p, "requires full double arrays"));
        // Eight rows and no columns: n = 8 passes the length test but there is no data.
        EXPECT_EQ(error_of(p, {zeros(8, 0)}, 1), message(p, "requires a nonempty signal"));
        // 2^31 is a power of two but one more than an int holds, and the kernels take an int
        // length. It must fail the length test before the empty-data test is reached. With zero
        // columns the test needs no storage for it.
        EXPECT_EQ(error_of(p, {zeros(1LL << 31, 0)}, 1), message(p, "requires dyadic length"));
    }
}

TEST(TrigGateways, WorkedValues) {
    for (const char* p : kHartleyBased) {
        EXPECT_EQ(output_of(p, {scalar(-1.5)}).re, Vec{-1.5}) << p;
        // Compared exactly: the expected value is the 15-digit constant, not std::sqrt(0.5), which
        // is a different double. A more precise constant in the kernel would fail here.
        EXPECT_EQ(output_of(p, {row({1, 0})}).re, (Vec{0.707106781186547, 0.707106781186547})) << p;
    }
    EXPECT_NEAR(output_of("CosineTransform4", {scalar(-1.5)}).re[0], -1.5, 1e-15);
    const Vec impulse = output_of("CosineTransform4", {row({1, 0, 0, 0})}).re;
    // The first column of the orthonormal DCT-IV for n = 4, sqrt(2/n) cos(pi (2k + 1) / (4n)); k =
    // 0 gives about 0.6935.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(impulse[k], std::sqrt(0.5) * std::cos(M_PI * (2 * k + 1) / 16), 1e-15) << k;
    const Vec constant = output_of("CosineTransform2", {row(Vec(8, 1.0))}).re;
    // The orthonormal scaling turns eight ones into 8 / sqrt(8) = sqrt(8), with nothing left for
    // the other frequencies.
    EXPECT_NEAR(constant[0], std::sqrt(8.0), 1e-14);
    for (int k = 1; k < 8; ++k) EXPECT_NEAR(constant[k], 0.0, 1e-14);
}

// What each plug-in must give: its kernel run on a fresh, zero-filled table area.
Vec by_kernel(const std::string& plugin, Vec x) {
    const int n = static_cast<int>(x.size());
    // The exponent for the kernels that take log2 of the length: n = 16 gives m = 4, n = 1 gives m
    // = 0. n must be a power of two, since 6 would round up to m = 3 and the kernel would run past
    // the end of x.
    int m = 0;
    while ((1 << m) < n) ++m;
    // This kernel takes n itself, writes to a separate output and needs 8n doubles of work space.
    // The others overwrite x and use y as scratch, hence the different return values.
    if (plugin == "CosineTransform4") {
        Vec y(n), w(8 * n);
        trig::CosineTransform4(x.data(), y.data(), w.data(), n);
        return y;
    }
    Vec y(n), q(trig::dct_table_size(m), 0.0);
    using Kernel = void (*)(double*, double*, int, double*);
    // The casts pick the overload that takes a raw table area; the same names also have versions
    // taking ready-made tables. Any name not matched above falls through to idst.
    const Kernel kernel = plugin == "CosineTransform2"   ? Kernel(trig::dct)
                          : plugin == "CosineTransform3" ? Kernel(trig::idct)
                          : plugin == "SineTransform2"   ? Kernel(trig::dst)
                                                         : Kernel(trig::idst);
    kernel(x.data(), y.data(), m, q.data());
    return x;
}

TEST(TrigGateways, ShapesFollowTheInputAndOnlyTheFirstColumnIsUsed) {
    for (const char* p : kAll) {
        const Vec x = random_values(16, 16);
        const Vec want = by_kernel(p, x);
        const Value r = output_of(p, {row(x)});
        EXPECT_EQ(r.rows, 1);
        EXPECT_EQ(r.cols, 16);
        EXPECT_EQ(r.re, want) << p;
        const Value c = output_of(p, {column(x)});
        EXPECT_EQ(c.rows, 16);
        EXPECT_EQ(c.cols, 1);
        EXPECT_EQ(c.re, want) << p;

        // 8 x 3: the first column is the signal; the output's other columns stay zero.
        const Vec data = random_values(24, 24);
        const Value m = output_of(p, {matrix(8, 3, data)});
        EXPECT_EQ(m.rows, 8);
        EXPECT_EQ(m.cols, 3);
        // Values are stored column by column, so the first 8 of the 24 are the signal and the
        // remaining 16 outputs must be zero.
        Vec expected = by_kernel(p, Vec(data.begin(), data.begin() + 8));
        expected.resize(24, 0.0);
        EXPECT_EQ(m.re, expected) << p;

        // 4 x 4 counts as length 4 (its rows).
        const Value square = output_of(p, {matrix(4, 4, random_values(16, 4))});
        EXPECT_EQ(square.rows, 4);
        EXPECT_EQ(square.cols, 4);
    }
}

TEST(TrigGateways, EveryDyadicLengthGivesTheKernelsBits) {
    for (const char* p : kAll) {
        for (int n = 1; n <= 4096; n *= 2) {
            const Vec x = random_values(n, n + 3);
            EXPECT_EQ(output_of(p, {column(x)}).re, by_kernel(p, x)) << p << " n = " << n;
        }
    }
}

// The plug-ins keep their tables between calls; a second call, and a call whose tables
// cannot be kept (built into its scratch instead), give the same bits.
TEST(TrigGateways, KeptTablesAndTablesBuiltPerCallGiveTheSameBits) {
    for (const char* p : kAll) {
        for (int n : {1, 2, 8, 16, 1024, 32768}) {
            const Vec x = random_values(n, n + 5);
            const Vec want = by_kernel(p, x);
            EXPECT_EQ(output_of(p, {column(x)}).re, want) << p << " n = " << n;
            EXPECT_EQ(output_of(p, {column(x)}).re, want) << p << " n = " << n << ", kept";
            // With a bound of 0 no table fits in the cache. rebound hands back the old bound,
            // which is put back below; both caches are changed because the loop covers plug-ins
            // using either one.
            const long long dct_bound = trig::kept_dct_cache().rebound(0);
            const long long dct4_bound = trig::kept_dct4_cache().rebound(0);
            // EXPECT rather than ASSERT matters here: a mismatch must not leave the test before
            // the bounds are restored, or later tests would run without kept tables.
            EXPECT_EQ(output_of(p, {column(x)}).re, want) << p << " n = " << n << ", not kept";
            trig::kept_dct_cache().rebound(dct_bound);
            trig::kept_dct4_cache().rebound(dct4_bound);
        }
    }
}

TEST(TrigGateways, InversePairsAndComplexInput) {
    const Vec x = random_values(64, 64);
    const Vec c = output_of("CosineTransform3", {row(output_of("CosineTransform2", {row(x)}).re)}).re;
    const Vec s = output_of("SineTransform3", {row(output_of("SineTransform2", {row(x)}).re)}).re;
    // The DCT-IV is its own inverse, so the same plug-in is applied twice.
    const Vec f = output_of("CosineTransform4", {row(output_of("CosineTransform4", {row(x)}).re)}).re;
    for (int i = 0; i < 64; ++i) {
        // The Hartley engine's angle constant is about 2e-9 off 2 pi, so its round trips are only
        // this close; the DCT-IV below is held to rounding error.
        EXPECT_NEAR(c[i], x[i], 4e-9);
        EXPECT_NEAR(s[i], x[i], 4e-9);
        EXPECT_NEAR(f[i], x[i], 1e-14);
    }
    for (const char* p : kAll) {
        Value z = row(x);
        // The imaginary part must be ignored: the result is real and equals that of the real part
        // alone.
        z.im = Vec(64, 5.0);
        const Value y = output_of(p, {z});
        EXPECT_TRUE(y.im.empty()) << p;
        EXPECT_EQ(y.re, by_kernel(p, x)) << p;
    }
}

}  // namespace
