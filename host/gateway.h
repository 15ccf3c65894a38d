// The steps every gateway shares: argument counts, length rules and tests, reading the
// inputs safely, scalar conversions, and the arrays a call creates.
//
// Checks run in the order the gateway calls them and end the call through the host's
// error routine on the first failure. Everything is checked before anything is created,
// so a failed check leaves nothing behind. Shapes are held in 64 bits until they are
// known to fit the int lengths the kernels take.
#pragma once

#include <cstring>

#include <mex_api.h>

namespace gateway {

// ---- ending a call ------------------------------------------------------------------
[[noreturn]] void fail(const char* message);
// Ends the call with "<plugin> <text>", for the messages shared by every plug-in.
[[noreturn]] void fail(const char* plugin, const char* text);

// ---- steps 1 and 2: argument counts ---------------------------------------------------
void require_inputs(int nrhs, int count, const char* message);
void require_inputs_at_least(int nrhs, int count, const char* message);
void require_inputs_between(int nrhs, int least, int most, const char* message);
void require_one_output(int nlhs, const char* message);
// For plug-ins with more than one result: from `least` to `most` outputs (at most 2).
void require_outputs(int nlhs, int least, int most, const char* message);

// ---- step 4: shapes, length rules and length tests ------------------------------------
struct Shape {
    long long rows = 0;
    long long cols = 0;
    long long elements() const { return rows * cols; }
};
Shape shape_of(const mxArray* array);

// n = cols for a single row, else rows.
long long standard_length(Shape s);
// n = rows for a single column, else cols.
long long column_first_length(Shape s);
// The number of separate signals under the standard rule when every column is one.
inline long long signals_per_column(Shape s) { return s.rows == 1 ? 1 : s.cols; }
// A vector of n values in the orientation of the input: a row when it has one row.
inline Shape oriented_like(Shape input, long long n) { return input.rows == 1 ? Shape{1, n} : Shape{n, 1}; }
// n = rows; the columns carry the depth.
inline long long rows_length(Shape s) { return s.rows; }

// A length that passed its test: small enough for int arithmetic everywhere.
struct Dyadic {
    int n;
    int J;  // n = 2^J
};
struct Triadic {
    int n;
    int J;  // n = 3^J
};
// The doubling test: n = 1 passes with J = 0, n = 0 fails; lengths above 2^30 fail too.
bool is_dyadic(long long n, int* J);
// The tripling test; lengths above 3^19 fail.
bool is_triadic(long long n, int* J);
Dyadic dyadic_or_fail(long long n, const char* message);
Triadic triadic_or_fail(long long n, const char* message);
void require_square(Shape s, const char* message);

// ---- reading inputs -------------------------------------------------------------------
// Data of an input that must hold at least `needed` values of real double data (the real
// part of a complex input). Other classes and sparse storage end the call with
// "<plugin> requires full double arrays"; too few values with "<plugin> requires a
// nonempty signal".
const double* signal_data(const mxArray* array, long long needed, const char* plugin);

struct Filter {
    const double* data;
    int m;
};
// All values of a filter input in storage order; any shape, possibly empty.
Filter filter_of(const mxArray* array, const char* plugin);

// The first value of a scalar input; `what` names it in the messages
// ("<plugin> requires a nonempty <what>").
double first_value(const mxArray* array, const char* plugin, const char* what);

// The first value of a scalar input that is a real number, not rounded: any value but NaN
// ("<plugin> requires a numeric <what>"), after the checks of first_value.
double number_of(const mxArray* array, const char* plugin, const char* what);

// ---- reading a string -----------------------------------------------------------------------
// The characters of a char input, as a NUL-terminated string; empty when the input holds more
// than 31 characters, a NUL or characters the host cannot give as plain ASCII, so that such
// a text matches no name.
struct Text {
    char letters[32];
};

// Ends the call with "<plugin> requires a string for the <what>".
[[noreturn]] void fail_not_text(const char* plugin, const char* what);

// The text of an input that must be a char array (any shape, its characters in storage
// order). Inline so that only the plug-ins that read strings import the host's string
// operations.
inline Text text_of(const mxArray* array, const char* plugin, const char* what) {
    if (!mxIsChar(array)) fail_not_text(plugin, what);
    Text text;
    text.letters[0] = '\0';
    const long long count = static_cast<long long>(mxGetM(array)) * static_cast<long long>(mxGetN(array));
    const int size = static_cast<int>(sizeof text.letters);
    if (count >= size || host::get_string(array, text.letters, size) != 0 ||
        static_cast<long long>(std::strlen(text.letters)) != count)
        text.letters[0] = '\0';
    return text;
}

// ---- scalar conversions -----------------------------------------------------------------
// What to do with a value whose integer lies outside the int range (or is infinite):
// clamp it where every large value means the same thing, refuse it otherwise
// ("<plugin> requires a <what> within the int range"). NaN is always refused
// ("<plugin> requires a numeric <what>").
enum class OutOfRange { saturate, reject };

// Saturation stops at +-2^30 so that kernels may still add small offsets safely.
constexpr int kSaturatedLimit = 1 << 30;

int round_half_up(double value, OutOfRange policy, const char* plugin, const char* what);
int add_half_truncate(double value, OutOfRange policy, const char* plugin, const char* what);
int truncate(double value, OutOfRange policy, const char* plugin, const char* what);

// ---- steps 6 and 7: arrays the call creates ----------------------------------------------
// Ends the call with "<plugin> requires arrays of fewer than 2^31 elements" when an array
// of rows x cols could not be indexed with int lengths. Call it for every array before
// creating the first one.
void require_creatable(long long rows, long long cols, const char* plugin);

// Creates the zero-filled output and stores it at once as the first output handle.
double* create_output(mxArray* plhs[], long long rows, long long cols);
// The same for output `index` (0 or 1) of a plug-in with two results; create the second only
// when the caller asked for it.
double* create_output(mxArray* plhs[], int index, long long rows, long long cols);

// A zero-filled host array released on every path out of the gateway.
class Scratch {
  public:
    Scratch(long long rows, long long cols);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    double* data() const { return data_; }
    // Column c of an n-row scratch matrix, one buffer of n doubles.
    double* column(int c) const { return data_ + static_cast<long long>(c) * rows_; }

  private:
    mxArray* array_;
    double* data_;
    long long rows_;
};

// The high-pass partner g = mirrorfilt(h) of a caller's low-pass filter, in a scratch
// array of its own.
class Highpass {
  public:
    explicit Highpass(const Filter& h);
    const double* data() const { return store_.data(); }
    int size() const { return m_; }

  private:
    Scratch store_;
    int m_;
};

}  // namespace gateway
