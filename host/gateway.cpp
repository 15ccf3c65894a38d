/*
 * Turns the host arrays a plug-in receives into lengths, data pointers and integers that passed
 * their tests, and creates the arrays it returns or works in. Every refusal ends in fail(), which
 * hands the text to the host, so a helper that returns has passed its test. Lengths go from
 * shape_of() through a length rule to a power test; scalars go from first_value() or number_of()
 * to one of three conversions, which share to_int(). Outputs, Scratch and Highpass all take their
 * memory from create(). No state is kept between calls.
 */
#include "host/gateway.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kernels/periodic/filters.h"

namespace gateway {

namespace {

constexpr long long kIntMax = INT_MAX;
constexpr long long kLargestDyadic = 1LL << 30;
constexpr long long kLargestTriadic = 1162261467LL;  // 3^19, the last power of three below 2^31

// Messages built from the plug-in's name live in the caller's frame only: the host
// copies the text before it ends the call.
[[noreturn]] void fail_formatted(const char* format, const char* plugin, const char* what) {
    // Longer messages are cut to 255 characters by snprintf.
    char message[256];
    std::snprintf(message, sizeof message, format, plugin, what);
    fail(message);
}

bool is_full_double(const mxArray* array) { return mxIsDouble(array) && !mxIsSparse(array); }

// The integer a conversion produced, clamped or refused when it does not fit.
int to_int(double integral, OutOfRange policy, const char* plugin, const char* what) {
    // NaN fails this comparison and would end up as -2^30 under saturate, so callers must run
    // require_number() first.
    if (integral >= -kSaturatedLimit && integral <= kSaturatedLimit) return static_cast<int>(integral);
    if (policy == OutOfRange::reject && (integral < INT_MIN || integral > INT_MAX || std::isinf(integral)))
        fail_formatted("%s requires a %s within the int range", plugin, what);
    // Reached only for values between 2^30 and the int limits, so the cast is defined. For
    // example, 1.5e9 stays 1500000000 under reject but becomes 1073741824 under saturate.
    if (policy == OutOfRange::reject) return static_cast<int>(integral);
    return integral > 0 ? kSaturatedLimit : -kSaturatedLimit;
}

void require_number(double value, const char* plugin, const char* what) {
    if (std::isnan(value)) fail_formatted("%s requires a numeric %s", plugin, what);
}

}  // namespace

void fail(const char* message) {
    mexErrMsgTxt(message);
    std::abort();  // the host never returns here
}

void fail(const char* plugin, const char* text) { fail_formatted("%s %s", plugin, text); }

void require_inputs(int nrhs, int count, const char* message) {
    if (nrhs != count) fail(message);
}

void require_inputs_at_least(int nrhs, int count, const char* message) {
    if (nrhs < count) fail(message);
}

void require_inputs_between(int nrhs, int least, int most, const char* message) {
    if (nrhs < least || nrhs > most) fail(message);
}

void require_one_output(int nlhs, const char* message) {
    if (nlhs != 1) fail(message);
}

void require_outputs(int nlhs, int least, int most, const char* message) {
    if (nlhs < least || nlhs > most) fail(message);
}

Shape shape_of(const mxArray* array) {
    Shape s;
    s.rows = static_cast<long long>(mxGetM(array));
    s.cols = static_cast<long long>(mxGetN(array));
    return s;
}

// A 1 x 8 and an 8 x 3 input both give 8.
long long standard_length(Shape s) { return s.rows == 1 ? s.cols : s.rows; }

// Differs from standard_length() on matrices: 8 x 3 gives 3 here, while 8 x 1 still gives 8.
long long column_first_length(Shape s) { return s.cols == 1 ? s.rows : s.cols; }

bool is_dyadic(long long n, int* J) {
    long long k = 1;
    int exponent = 0;
    // For n = 8, k runs 1, 2, 4, 8 and the exponent ends at 3; for n = 6 it also stops at 8, which
    // is no match.
    while (k < n && k <= kLargestDyadic) {
        k *= 2;
        ++exponent;
    }
    // The second test matters for n = 2^31: k can take that one last step and equal n, yet the
    // length no longer fits an int. *J is left untouched on failure.
    if (k != n || n > kLargestDyadic) return false;
    *J = exponent;
    return true;
}

bool is_triadic(long long n, int* J) {
    long long k = 1;
    int exponent = 0;
    while (k < n && k <= kLargestTriadic) {
        k *= 3;
        ++exponent;
    }
    // Here k can reach 3^20, which 64 bits hold, so n = 3^20 matches k and only the limit refuses
    // it.
    if (k != n || n > kLargestTriadic) return false;
    *J = exponent;
    return true;
}

Dyadic dyadic_or_fail(long long n, const char* message) {
    int J = 0;
    if (!is_dyadic(n, &J)) fail(message);
    return Dyadic{static_cast<int>(n), J};
}

Triadic triadic_or_fail(long long n, const char* message) {
    int J = 0;
    if (!is_triadic(n, &J)) fail(message);
    return Triadic{static_cast<int>(n), J};
}

void require_square(Shape s, const char* message) {
    if (s.rows != s.cols) fail(message);
}

const double* signal_data(const mxArray* array, long long needed, const char* plugin) {
    if (!is_full_double(array)) fail(plugin, "requires full double arrays");
    // With needed = 0 an empty array passes, and the pointer returned may then be null.
    if (shape_of(array).elements() < needed) fail(plugin, "requires a nonempty signal");
    return mxGetPr(array);
}

Filter filter_of(const mxArray* array, const char* plugin) {
    if (!is_full_double(array)) fail(plugin, "requires full double arrays");
    const long long m = shape_of(array).elements();
    if (m > kIntMax) fail(plugin, "requires arrays of fewer than 2^31 elements");
    return Filter{mxGetPr(array), static_cast<int>(m)};
}

double first_value(const mxArray* array, const char* plugin, const char* what) {
    if (!is_full_double(array)) fail(plugin, "requires full double arrays");
    // Only emptiness is refused: further elements are ignored, and NaN gets through to the caller.
    if (shape_of(array).elements() == 0) fail_formatted("%s requires a nonempty %s", plugin, what);
    return mxGetPr(array)[0];
}

double number_of(const mxArray* array, const char* plugin, const char* what) {
    const double value = first_value(array, plugin, what);
    require_number(value, plugin, what);
    return value;
}

void fail_not_text(const char* plugin, const char* what) {
    fail_formatted("%s requires a string for the %s", plugin, what);
}

int round_half_up(double value, OutOfRange policy, const char* plugin, const char* what) {
    require_number(value, plugin, what);
    // Halves go up on both sides of zero: 2.5 gives 3, -2.5 gives -2 and -2.7 gives -3.
    return to_int(std::floor(value + 0.5), policy, plugin, what);
}

int add_half_truncate(double value, OutOfRange policy, const char* plugin, const char* what) {
    require_number(value, plugin, what);
    // Agrees with round_half_up() for values from -0.5 up, but truncation moves negative sums
    // towards zero: -2.7 becomes -2.2 and then -2, not -3.
    return to_int(std::trunc(value + 0.5), policy, plugin, what);
}

int truncate(double value, OutOfRange policy, const char* plugin, const char* what) {
    require_number(value, plugin, what);
    return to_int(std::trunc(value), policy, plugin, what);
}

void require_creatable(long long rows, long long cols, const char* plugin) {
    // Each side is bounded before the product is formed, so rows * cols stays below 2^62 and
    // cannot overflow 64 bits.
    if (rows < 0 || cols < 0 || rows > kIntMax || cols > kIntMax || rows * cols > kIntMax)
        fail(plugin, "requires arrays of fewer than 2^31 elements");
}

namespace {
mxArray* create(long long rows, long long cols) {
    // Repeated here because the host takes int sizes and the casts below would otherwise change a
    // large value.
    if (rows < 0 || cols < 0 || rows > kIntMax || cols > kIntMax || rows * cols > kIntMax)
        fail("cannot create an array of more than 2^31 - 1 elements");
    return host::create_real_matrix(static_cast<int>(rows), static_cast<int>(cols));
}
}  // namespace

double* create_output(mxArray* plhs[], long long rows, long long cols) {
    plhs[0] = create(rows, cols);
    return mxGetPr(plhs[0]);
}

double* create_output(mxArray* plhs[], int index, long long rows, long long cols) {
    plhs[index] = create(rows, cols);
    return mxGetPr(plhs[index]);
}

// The initializers run in the order the members are declared, so array_ must stay declared before
// data_, which reads it.
Scratch::Scratch(long long rows, long long cols) : array_(create(rows, cols)), data_(mxGetPr(array_)), rows_(rows) {}

Scratch::~Scratch() { mxDestroyArray(array_); }

// The filter is read only during construction; afterwards the object depends on its own m x 1
// scratch array alone.
Highpass::Highpass(const Filter& h) : store_(h.m, 1), m_(h.m) { periodic::mirrorfilt(h.data, store_.data(), h.m); }

}  // namespace gateway
