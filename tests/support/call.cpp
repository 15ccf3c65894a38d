/*
 * Runs gateways for the tests and turns misbehaviour into test failures. error_of and output_of
 * both go through run, so their calls are also checked for leaked scratch arrays and a changed
 * count of live arrays. These checks record a failure without stopping the test, so a value still
 * goes back to the caller.
 */
#include "tests/support/call.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/registry.h"

namespace support {

embedded::Result run(const char* plugin, const std::vector<Value>& inputs, int nlhs) {
    const embedded::Entry e = entry(plugin);
    if (!e) {
        ADD_FAILURE() << "no gateway named " << plugin;
        return {};
    }
    const long long before = embedded::live_arrays();
    embedded::Result r = embedded::call(e, nlhs, inputs);
    EXPECT_EQ(r.leaked, 0) << plugin << " left scratch arrays behind";
    EXPECT_EQ(embedded::live_arrays(), before) << plugin << " changed the number of live arrays";
    return r;
}

std::string error_of(const char* plugin, const std::vector<Value>& inputs, int nlhs) {
    const embedded::Result r = run(plugin, inputs, nlhs);
    EXPECT_FALSE(r.ok) << plugin << " succeeded where it should fail";
    return r.message;
}

Value output_of(const char* plugin, const std::vector<Value>& inputs) {
    const embedded::Result r = run(plugin, inputs, 1);
    EXPECT_TRUE(r.ok) << plugin << " failed: " << r.message;
    EXPECT_EQ(r.outputs.size(), r.ok ? 1u : 0u);
    // A failed call may leave no outputs, so the index is guarded and an empty Value stands in.
    return r.outputs.empty() ? Value{} : r.outputs[0];
}

// The generator is seeded afresh on each call, so the same n and seed repeat the same values.
std::vector<double> random_values(long long n, unsigned seed) {
    std::mt19937_64 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> v(static_cast<size_t>(n));
    for (double& x : v) x = uniform(generator);
    return v;
}

}  // namespace support
