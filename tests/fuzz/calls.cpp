// Random calls of a gateway: random numbers of inputs and outputs, shapes from empty to 2^16
// values, every element class the embedded host can make, strings (the names the plug-ins take
// and near misses), and parameter values at and around every boundary. Each call must end with
// as many real double outputs as it asked for, the first of the documented shape, or with a
// message naming a plug-in, and must leave no array behind.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/calls.h"

namespace fuzz {

namespace {

using embedded::ElementClass;
using embedded::Value;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values a parameter may hold: every rounding boundary, the int range's edges, non-finite.
const std::vector<double> kSpecial = {
    0.0, -0.0, 1.0, 2.0, 3.0, -1.0, -2.0, 0.5, -0.5, 1.5, 2.5, -0.6, -1.2, 0.49, 2.49, -0.7,
    4, 5, 6, 8, 9, 10, 12, 16, 20, 27, 30, 31, 32, 33, 40, 64, 1e9, -1e9, 1e300, -1e300, 1e-300,
    2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0, 2147483647.5, 4294967296.0,
    kInf, -kInf, kNaN, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};

// Lengths around powers of two and three (and twice three, the pyramids' coefficient
// vectors, odd ones included), and a few large ones.
const std::vector<long long> kLengths = {0,  1,  2,  3,  4,  5,   6,   7,   8,   9,   10,  15,  16,  17,  18,  19,
                                         26, 27, 28, 31, 32, 33,  54,  55,  63,  64,  65,  80,  81,  82,  128, 162,
                                         243, 256, 486, 487, 729, 1024, 1458};
const std::vector<long long> kLargeLengths = {2048, 2187, 4096, 6561, 16384, 19683, 32768, 59049, 65535, 65536, 65537};

// The names the plug-ins take as strings, other letter cases, near misses, and texts that
// reach the edges of reading a string (empty, a NUL inside, longer than any name).
const std::vector<std::string> kWords = {
    "haar", "daubechies", "symmlet", "coiflet", "Daubechies", "5/3", "9/3", "13/3", "17/3", "9/7", "17/11",
    "details", "coarse", "COARSE", "rows", "columns", "diagonal", "soft", "hard", "Hard", "entropy", "l1", "lp",
    "threshold", "", "x", "db4", "soft ", "9/7 ", std::string("lp\0", 3), std::string(31, 'l'), std::string(40, 'a')};

long long length(Generator& g) { return g.chance(3) ? g.pick(kLargeLengths) : g.pick(kLengths); }

Value word(Generator& g) { return embedded::text(g.pick(kWords)); }

double value(Generator& g) {
    if (g.chance(25)) return g.pick(kSpecial);
    if (g.chance(35)) return static_cast<double>(g.below(12) - 3);
    return g.uniform();
}

// Filters and parameters (every input after the first) stay small: a filter as long as the
// signal would only make a call slow, not reach anything new.
Value shaped(Generator& g, long long most) {
    long long rows = 1, cols = 1;
    switch (g.below(8)) {
        case 0: rows = 1; cols = 1; break;
        case 1: rows = 1; cols = length(g); break;
        case 2: rows = length(g); cols = 1; break;
        case 3: rows = 0; cols = length(g); break;
        case 4: rows = length(g); cols = 0; break;
        case 5: rows = g.pick(kLengths); cols = 1 + g.below(9); break;   // matrices of signals
        case 6: rows = g.pick(kLengths); cols = g.pick(kLengths); break;  // square-ish tables
        default: rows = 1 + g.below(4); cols = 1 + g.below(4); break;
    }
    while (rows * cols > most) {
        if (cols > 1) cols /= 2; else rows /= 2;
    }
    Value v = embedded::zeros(rows, cols);
    for (double& x : v.re) x = g.chance(5) ? g.pick(kSpecial) : g.uniform();
    if (g.chance(30) && !v.re.empty()) v.re[0] = value(g);  // parameters are first values
    return v;
}

long long most_values(int position) { return position == 0 ? (1LL << 17) : 64; }

Value argument(Generator& g, int position) {
    if (g.chance(10)) return word(g);
    Value v = g.chance(40) ? embedded::scalar(value(g)) : shaped(g, most_values(position));
    const int kind = g.below(100);
    if (kind < 6) {
        v.element = static_cast<ElementClass>(1 + g.below(11));
    } else if (kind < 9) {
        v.sparse = true;  // a sparse array stores only its nonzeros
        std::vector<double> nonzeros;
        for (double x : v.re)
            if (x != 0.0) nonzeros.push_back(x);
        v.re = nonzeros;
    } else if (kind < 13) {
        v.im.assign(v.re.size(), 1.0);
    }
    return v;
}

// A call that gets past most checks: a full double signal and small whole parameters.
Value plausible_argument(Generator& g, int position) {
    if (g.chance(25)) return word(g);
    if (position > 0 && g.chance(70)) return embedded::scalar(static_cast<double>(g.below(5)));
    if (position > 0 && g.chance(30)) {  // a few rows [depth index], such as a basis is
        Value v = embedded::zeros(1 + g.below(3), 2);
        for (double& x : v.re) x = g.below(3);
        return v;
    }
    return shaped(g, most_values(position));
}

// LevelRange's output has 2^j values: levels from the boundary values between 23 and 29 would
// only make calls that write gigabytes, so they are drawn 8 lower (the bound's message is
// reached by the values from 29.5 on, which stay).
void keep_outputs_small(const char* name, std::vector<Value>& inputs) {
    if (std::strcmp(name, "LevelRange") != 0 || inputs.empty() || inputs[0].re.empty()) return;
    double& j = inputs[0].re[0];
    if (j >= 22.5 && j < 29.5) j -= 8;
}

// The output counts a gateway accepts, found as accepted_counts finds the input counts: those
// whose message is not about the outputs, for calls with the first accepted number of inputs.
const std::vector<int>& accepted_outputs(embedded::Entry entry, const std::vector<int>& counts) {
    static std::map<embedded::Entry, std::vector<int>> known;
    std::vector<int>& outputs = known[entry];
    if (!outputs.empty()) return outputs;
    for (int k = 0; k <= 3; ++k) {
        const std::vector<Value> inputs(static_cast<size_t>(counts.front()), embedded::scalar(1));
        const embedded::Result r = embedded::call(entry, k, inputs);
        if (r.ok || r.message.find("output argument") == std::string::npos) outputs.push_back(k);
    }
    if (outputs.empty()) outputs.push_back(1);
    return outputs;
}

// The stationary transform's depth messages call it by its table's name.
bool names_a_plugin(const std::string& message, const std::vector<std::string>& names) {
    if (message.find("StationaryTable") != std::string::npos) return true;
    for (const std::string& name : names)
        if (message.find(name) != std::string::npos) return true;
    return false;
}

// The documented shape of a successful call's output, from its first input; false for a
// plug-in whose output shape is not known here.
bool expected_shape(const std::string& name, const Value& in, long long* rows, long long* cols) {
    const long long standard = in.rows == 1 ? in.cols : in.rows;
    const long long column_first = in.cols == 1 ? in.rows : in.cols;
    auto like_input = [&] { *rows = in.rows; *cols = in.cols; };
    auto oriented = [&](long long n) {
        *rows = in.rows == 1 ? 1 : n;
        *cols = in.rows == 1 ? n : 1;
    };
    auto row_of = [&](long long n) { *rows = 1; *cols = n; };
    if (name == "CircDecompose" || name == "CircRecompose" || name == "CircDecompose2D" || name == "CircRecompose2D" ||
        name == "SymmetricDecompose" || name == "SymmetricRecompose" || name == "CosineTransform2" ||
        name == "CosineTransform3" || name == "SineTransform2" || name == "SineTransform3" || name == "CosineTransform4") {
        like_input();
    } else if (name == "LowpassDecimate" || name == "HighpassDecimate") {
        oriented(standard / 2);
    } else if (name == "LowpassExpand" || name == "HighpassExpand") {
        oriented(2 * standard);
    } else if (name == "StationaryRecompose" || name == "SubbandRebuild" || name == "LocalCosineRebuild") {
        row_of(in.rows);
    } else if (name == "BlockMeanDecompose" || name == "BlockMedianDecompose") {
        row_of(2 * column_first);
    } else if (name == "BlockMeanRecompose" || name == "BlockMedianRecompose") {
        row_of(column_first / 2);
    } else if (name == "NonlinearSubdivide" || name == "LinearSubdivide") {
        row_of(3 * column_first);
    } else if (name == "StationaryDecompose" || name == "SubbandTree" || name == "LocalCosineTree") {
        *rows = standard;  // n x (D + 1): the columns follow from the depth
        *cols = -1;
    } else if (name == "ThresholdCoefficients" || name == "PacketBasisTable") {
        like_input();
    } else if (name == "NoiseLevel") {
        row_of(in.rows == 1 ? 1 : in.cols);
    } else if (name == "WaveletFilter" || name == "LevelRange") {
        *rows = 1;  // a row whose length follows from the parameters
        *cols = -1;
    } else {
        return false;
    }
    return true;
}

}  // namespace

// The input counts a gateway accepts: those whose message is not about the inputs.
std::vector<int> accepted_counts(embedded::Entry entry) {
    std::vector<int> counts;
    for (int k = 0; k <= 6; ++k) {
        const embedded::Result r = embedded::call(entry, 1, std::vector<Value>(static_cast<size_t>(k), embedded::scalar(1)));
        if (r.ok || r.message.find("input argument") == std::string::npos) counts.push_back(k);
    }
    if (counts.empty()) counts.push_back(1);
    return counts;
}

// One random call; returns false (after printing why) when the gateway misbehaved.
bool one_call(Generator& g, const char* name, embedded::Entry entry, const std::vector<int>& counts,
              const std::vector<std::string>& names, long long* errors) {
    const int nrhs = g.chance(90) ? g.pick(counts) : g.below(7);
    const int nlhs = g.chance(95) ? g.pick(accepted_outputs(entry, counts)) : g.below(4);
    const bool plausible = g.chance(40);
    std::vector<Value> inputs;
    for (int i = 0; i < nrhs; ++i) inputs.push_back(plausible ? plausible_argument(g, i) : argument(g, i));
    keep_outputs_small(name, inputs);

    const long long before = embedded::live_arrays();
    const embedded::Result r = embedded::call(entry, nlhs, inputs);
    bool good = embedded::live_arrays() == before && r.leaked == 0;
    if (r.ok) {
        good = good && nlhs >= 1 && r.outputs.size() == static_cast<size_t>(nlhs);
        for (const Value& out : r.outputs)
            good = good && out.im.empty() && !out.sparse && out.element == ElementClass::double_ &&
                   static_cast<long long>(out.re.size()) == out.rows * out.cols;
        long long rows = 0, cols = 0;
        if (good && !inputs.empty() && expected_shape(name, inputs[0], &rows, &cols))
            good = r.outputs[0].rows == rows && (cols < 0 || r.outputs[0].cols == cols);
    } else {
    ++*errors;
        good = good && names_a_plugin(r.message, names);
    }
    if (!good) {
        std::fprintf(stderr, "%s misbehaved (nlhs %d, nrhs %d, ok %d, leaked %lld, message '%s'); inputs:\n", name,
                     nlhs, nrhs, r.ok ? 1 : 0, r.leaked, r.message.c_str());
        for (const Value& v : inputs)
            std::fprintf(stderr, "  %lld x %lld class %d sparse %d complex %d first %g\n", v.rows, v.cols,
                         static_cast<int>(v.element), v.sparse ? 1 : 0, v.im.empty() ? 0 : 1,
                         v.re.empty() ? 0.0 : v.re[0]);
    }
    return good;
}

}  // namespace fuzz
