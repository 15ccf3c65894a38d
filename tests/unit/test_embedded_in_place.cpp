// The embedded host's call_in_place: inputs read where they lie, outputs moved out. The same
// outputs, messages and release of every array as call(), and the borrowed values untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/call.h"
#include "tests/support/filters.h"
#include "tests/support/registry.h"

namespace {

using namespace support;
using embedded::Argument;
using embedded::Borrowed;

// The argument holds a pointer into v.re, not a copy, so v must outlive the call and its vector
// must not be resized meanwhile. An empty value gets an explicit null, since data() of an empty
// vector may or may not be null.
Argument borrowed(const Value& v) {
    Argument a;
    a.borrowed = {v.rows, v.cols, v.re.empty() ? nullptr : v.re.data()};
    return a;
}

// Only the address of v is kept, so v must still exist when the call is made.
Argument copied(const Value& v) {
    Argument a;
    a.value = &v;
    return a;
}

// Compares representations, not values: 0.0 and -0.0 differ, and NaNs match when their bits do.
// Testing for empty first keeps memcmp from being handed null pointers.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

struct Case {
    const char* plugin;
    std::vector<Value> inputs;
    int nlhs;
};

TEST(EmbeddedInPlace, SameOutputsAndMessagesAsCopyingCalls) {
    const Value h = row(daubechies8());
    const std::vector<Case> cases = {
        {"CircDecompose", {matrix(16, 3, random_values(48, 1)), scalar(1), h}, 1},
        {"SubbandTree", {row(random_values(32, 2)), scalar(3), h}, 1},
        {"CosineTransform2", {column(random_values(64, 3))}, 1},
        {"BiorthogonalFilters", {embedded::text("9/7")}, 2},
        {"PacketBestBasis", {matrix(8, 3, random_values(24, 4)), embedded::text("l1")}, 2},
        {"CircDecompose", {row(random_values(12, 5)), scalar(1), h}, 1},             // dyadic length
        {"CircDecompose", {matrix(8, 0, {}), scalar(1), h}, 1},                       // nonempty signal
        {"LowpassDecimate", {matrix(0, 0, {}), h}, 1},                                // empty
        {"ThresholdCoefficients", {row({1, 2}), scalar(1), scalar(2)}, 1},            // string wanted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        std::vector<Argument> arguments;
        // The loop variable has to be a reference, because each argument points into c.inputs.
        // Only double values can be lent through a pointer to double; other element classes go by
        // address of the whole Value.
        for (const Value& v : c.inputs) arguments.push_back(v.element == embedded::ElementClass::double_ ? borrowed(v) : copied(v));
        // A deep copy taken before the call, so that a write through a borrowed pointer would show
        // up in the comparison at the end of the loop.
        const std::vector<Value> before = c.inputs;
        const long long live = embedded::live_arrays();
        const embedded::Result in_place = embedded::call_in_place(entry(c.plugin), c.nlhs, arguments);
        // Checked before the copying call runs, so the count reflects the in-place call alone,
        // including the cases that end in an error message.
        EXPECT_EQ(embedded::live_arrays(), live);
        EXPECT_EQ(in_place.leaked, 0);
        const embedded::Result copy = embedded::call(entry(c.plugin), c.nlhs, c.inputs);
        EXPECT_EQ(in_place.ok, copy.ok);
        EXPECT_EQ(in_place.message, copy.message);
        // Fatal on mismatch, because the loop below indexes both output lists by the size of one.
        ASSERT_EQ(in_place.outputs.size(), copy.outputs.size());
        for (size_t i = 0; i < copy.outputs.size(); ++i) {
            EXPECT_EQ(in_place.outputs[i].rows, copy.outputs[i].rows);
            EXPECT_EQ(in_place.outputs[i].cols, copy.outputs[i].cols);
            EXPECT_TRUE(same_bits(in_place.outputs[i].re, copy.outputs[i].re));
        }
        for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(same_bits(c.inputs[i].re, before[i].re));
    }
}

TEST(EmbeddedInPlace, BorrowedValuesAreReadWhereTheyLie) {
    // One buffer, two borrowed views of it: the second half as a signal of its own.
    const std::vector<double> buffer = random_values(32, 6);
    Argument second;
    // A 1 by 16 view of elements 16 to 31, so the pointer lies inside an allocation and not at its
    // start. The expected value comes from a separate copy of the same sixteen samples.
    second.borrowed = {1, 16, buffer.data() + 16};
    const Value h = row(daubechies8()), level = scalar(2);
    const embedded::Result r = embedded::call_in_place(entry("CircDecompose"), 1, {second, copied(level), borrowed(h)});
    ASSERT_TRUE(r.ok) << r.message;
    const Value want = output_of("CircDecompose", {row(std::vector<double>(buffer.begin() + 16, buffer.end())), level, h});
    EXPECT_TRUE(same_bits(r.outputs[0].re, want.re));
}

}  // namespace
