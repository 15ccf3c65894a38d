// The trigonometric kernels on several threads: the Hartley stages, the passes around them
// and the DCT-IV's steps shared out over the pool give the one-thread bits for any thread
// count, on every vector path, at lengths just below and above the lengths from which they
// split, in place and out of place, one double off alignment.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "kernels/parallel/pool.h"
#include "kernels/trig/dct.h"
#include "kernels/trig/dct4.h"
#include "kernels/trig/hartley.h"
#include "tests/support/paths.h"
#include "tests/unit/trig_testing.h"

namespace {

using Vec = std::vector<double>;

// Noise with the values that show a changed order of operations: signed zeros, a
// subnormal, a huge value and an infinity (no NaN inputs: which NaN operand an addition
// passes on is no part of the result).
Vec signal(long n, unsigned seed) {
    Vec x = trig_testing::uniform(static_cast<int>(n), seed);
    x[1] = -0.0;
    x[n / 2] = 0.0;
    x[n / 3] = std::numeric_limits<double>::denorm_min();
    x[n - 2] = 1e300;
    if (seed % 2 == 0) x[n / 5] = -std::numeric_limits<double>::infinity();
    return x;
}

bool same_bits(const double* a, const double* b, long n) { return std::memcmp(a, b, sizeof(double) * n) == 0; }

using Tabled = void (*)(const double*, double*, double*, int, const trig::DctTables&);
using Area = void (*)(double*, double*, int, double*);

struct Kernel {
    const char* name;
    Tabled tabled;
    Area area;
};

const Kernel kKernels[] = {
    {"dct", trig::dct, trig::dct},
    {"idct", trig::idct, trig::idct},
    {"dst", trig::dst, trig::dst},
    {"idst", trig::idst, trig::idst},
};

// The result of every kernel at length 2^m, in place with a table area and out of place with
// built tables from a signal one double off alignment: dct..idst, then the Hartley transform,
// then the DCT-IV with and without its tables given.
std::vector<Vec> all_results(int m) {
    const long n = 1L << m;
    const Vec x = signal(n, 40 + m);
    std::vector<Vec> results;
    Vec storage(trig::dct_table_size(m));
    const trig::DctTables tables = trig::build_dct_tables(m, storage.data());
    for (const Kernel& k : kKernels) {
        Vec a = x, y(n), q(trig::dct_table_size(m), 0.0);
        k.area(a.data(), y.data(), m, q.data());
        results.push_back(a);
        Vec in(n + 1), out(n + 1), work(n);
        std::memcpy(in.data() + 1, x.data(), sizeof(double) * n);
        k.tabled(in.data() + 1, out.data() + 1, work.data(), m, tables);
        results.emplace_back(out.begin() + 1, out.end());
    }
    Vec h = x, t(trig::hartley_table_size(m) + 1, 0.0), room(n);
    trig::hartley_with_room(h.data(), m, t.data(), room.data());
    results.push_back(h);
    Vec y(n + 1), w(8 * n);
    trig::CosineTransform4(x.data(), y.data() + 1, w.data(), static_cast<int>(n));
    results.emplace_back(y.begin() + 1, y.end());
    Vec storage4(trig::dct4_table_size(static_cast<int>(n)));
    const trig::Dct4Tables tables4 = trig::build_dct4_tables(static_cast<int>(n), storage4.data());
    Vec z = x;
    trig::CosineTransform4(z.data(), z.data(), w.data(), static_cast<int>(n), tables4);  // in place
    results.push_back(z);
    return results;
}

TEST(TrigThreads, EveryKernelGivesTheOneThreadBitsForAnyThreadCount) {
    // 2^14 stays on one thread everywhere; the DCT-IV splits from 2^15, the Hartley engine
    // and the passes around it from 2^16.
    for (int m : {14, 15, 16, 17}) {
        parallel::set_threads(1);
        const std::vector<Vec> want = all_results(m);
        testing_support::for_each_path([&] {
            for (int threads : {1, 2, 3, 7, 0}) {
                parallel::set_threads(threads);
                const std::vector<Vec> got = all_results(m);
                for (size_t i = 0; i < want.size(); ++i)
                    EXPECT_TRUE(same_bits(got[i].data(), want[i].data(), 1L << m))
                        << "result " << i << ", n = 2^" << m << ", " << threads << " threads";
            }
        });
    }
    parallel::set_threads(0);
}

// Each path's one-thread bits are the literal bits (the path tests); here the threaded bits
// must also be the same on all paths, as the one-thread ones are.
TEST(TrigThreads, ThreadedResultsAgreeAcrossPaths) {
    parallel::set_threads(4);
    std::vector<Vec> first;
    testing_support::for_each_path([&] {
        const std::vector<Vec> got = all_results(16);
        if (first.empty()) first = got;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(same_bits(got[i].data(), first[i].data(), 1L << 16));
    });
    parallel::set_threads(0);
}

}  // namespace
