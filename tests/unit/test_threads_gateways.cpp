// Every plug-in on inputs large enough to be split over threads: the same bits for any number
// of threads, on every vector path, and from several host threads calling at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kernels/parallel/pool.h"
#include "tests/support/biorthogonal.h"
#include "tests/support/call.h"
#include "tests/support/filters.h"
#include "tests/support/paths.h"
#include "tests/support/registry.h"

namespace {

using namespace support;

struct Call {
    const char* plugin;
    std::vector<Value> inputs;
};

Value random_matrix(long long rows, long long cols, unsigned seed) {
    return matrix(rows, cols, random_values(rows * cols, seed));
}

std::vector<Call> large_calls() {
    const Value h = row(daubechies8());
    const BiorthogonalPair p = nine_seven();
    const Value ht = row(p.analysis), hs = row(p.synthesis);
    const long long n = 1 << 16, tri = 531441;  // 3^12: the pyramids split their top levels
    const Value x = random_matrix(1, n, 1), columns = random_matrix(1 << 12, 8, 2);
    const Value circ_columns = random_matrix(1 << 15, 9, 5);  // above the periodic column split
    // A signal whose first level splits (from 2^19 values), and an image whose passes do (from 1024^2).
    const Value circ_x = random_matrix(1, 1 << 19, 19), circ_image = random_matrix(1024, 1024, 20);
    const Value tri_x = random_matrix(1, tri, 4);
    return {
        {"CircDecompose", {circ_x, scalar(0), h}},
        {"CircDecompose", {circ_columns, scalar(2), h}},
        {"CircRecompose", {circ_x, scalar(0), h}},
        {"CircRecompose", {circ_columns, scalar(2), h}},
        {"LowpassDecimate", {x, h}},
        {"HighpassDecimate", {x, h}},
        {"LowpassExpand", {x, h}},
        {"HighpassExpand", {x, h}},
        {"CircDecompose2D", {circ_image, scalar(0), h}},
        {"CircRecompose2D", {circ_image, scalar(0), h}},
        // tables large enough to split, in whole levels as well as tiles
        {"StationaryDecompose", {random_matrix(1, 1 << 17, 5), scalar(1), h}},
        {"StationaryRecompose", {random_matrix(1 << 17, 17, 6), h}},
        // a signal whose first levels split, and short columns enough to share among threads
        {"SymmetricDecompose", {random_matrix(1, 1 << 19, 15), scalar(0), ht, hs}},
        {"SymmetricDecompose", {random_matrix(1 << 12, 32, 16), scalar(3), ht, hs}},
        {"SymmetricRecompose", {random_matrix(1, 1 << 19, 17), scalar(0), ht, hs}},
        {"SymmetricRecompose", {random_matrix(1 << 12, 32, 18), scalar(3), ht, hs}},
        {"SubbandTree", {random_matrix(1, 1 << 18, 7), scalar(7), h}},
        {"SubbandRebuild", {random_matrix(1 << 18, 8, 8), h}},
        // past the lengths from which the Hartley engine (2^16) and the DCT-IV (2^15) split
        {"CosineTransform2", {random_matrix(1, 1 << 17, 21)}},
        {"CosineTransform3", {random_matrix(1, 1 << 17, 22)}},
        {"SineTransform2", {random_matrix(1, 1 << 17, 23)}},
        {"SineTransform3", {random_matrix(1, 1 << 17, 24)}},
        {"CosineTransform4", {random_matrix(1, 1 << 16, 25)}},
        // levels of many blocks shared out, and the top levels' long DCT-IVs split in themselves
        {"LocalCosineTree", {random_matrix(1, 1 << 16, 9), scalar(5), zeros(0, 0)}},
        {"LocalCosineRebuild", {random_matrix(1 << 16, 6, 10)}},
        // One level each, the top one, which is what splits.
        {"BlockMeanDecompose", {tri_x, scalar(11), scalar(2)}},
        {"BlockMeanRecompose", {random_matrix(1, 2 * tri, 11), scalar(11), scalar(2)}},
        {"BlockMedianDecompose", {tri_x, scalar(11), scalar(2)}},
        {"BlockMedianRecompose", {random_matrix(1, 2 * tri, 12), scalar(11), scalar(2)}},
        {"NonlinearSubdivide", {random_matrix(1, tri / 3, 13), scalar(2)}},
        {"LinearSubdivide", {random_matrix(1, tri, 14), scalar(2)}},
    };
}

bool same_bits(const Value& a, const Value& b) {
    return a.rows == b.rows && a.cols == b.cols && a.re.size() == b.re.size() &&
           std::memcmp(a.re.data(), b.re.data(), a.re.size() * sizeof(double)) == 0;
}

std::vector<Value> one_thread_results(const std::vector<Call>& calls) {
    parallel::set_threads(1);
    std::vector<Value> want;
    for (const Call& c : calls) want.push_back(output_of(c.plugin, c.inputs));
    parallel::set_threads(0);
    return want;
}

TEST(ThreadsGateways, SameBitsForEveryThreadCount) {
    const std::vector<Call> calls = large_calls();
    const std::vector<Value> want = one_thread_results(calls);
    testing_support::for_each_path([&] {
        for (int t : {1, 2, 3, 7, 0}) {
            parallel::set_threads(t);
            for (size_t i = 0; i < calls.size(); ++i)
                EXPECT_TRUE(same_bits(output_of(calls[i].plugin, calls[i].inputs), want[i]))
                    << calls[i].plugin << " (call " << i << ") with " << t << " threads";
        }
    });
    parallel::set_threads(0);
}

// What a caller with several threads of its own does (a Python program with the interpreter
// lock released, say): every thread's calls give the one-thread results.
TEST(ThreadsGateways, SeveralHostThreadsAtOnce) {
    const std::vector<Call> calls = large_calls();
    const std::vector<Value> want = one_thread_results(calls);
    parallel::set_threads(3);
    std::vector<std::thread> callers;
    std::vector<std::string> wrong(6);
    for (size_t c = 0; c < wrong.size(); ++c) {
        callers.emplace_back([&, c] {
            for (size_t k = 0; k < calls.size(); ++k) {
                const size_t i = (k + 5 * c) % calls.size();
                // The host's count of live arrays moves with the other threads' calls, so
                // each call is judged by its own leaks alone.
                const embedded::Result r = embedded::call(entry(calls[i].plugin), 1, calls[i].inputs);
                if (!r.ok || r.leaked != 0 || r.outputs.size() != 1 || !same_bits(r.outputs[0], want[i]))
                    wrong[c] += std::string(" ") + calls[i].plugin;
            }
        });
    }
    for (std::thread& t : callers) t.join();
    for (size_t c = 0; c < wrong.size(); ++c) EXPECT_EQ(wrong[c], "") << "host thread " << c;
    parallel::set_threads(0);
}

}  // namespace
