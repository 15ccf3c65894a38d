#include "host/embedded/embedded_host.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

struct mxArray_tag {
    size_t rows = 0;
    size_t cols = 0;
    embedded::ElementClass element = embedded::ElementClass::double_;
    bool sparse = false;
    // Doubles hold their values directly; other classes keep their raw bytes in `bytes`,
    // so a gateway that read them as doubles would see what a real host would show.
    std::vector<double> re;
    std::vector<double> im;
    std::vector<unsigned char> bytes;
    // A borrowed input's values, in the caller's memory (re, im and bytes stay empty).
    const double* borrowed = nullptr;
};

namespace embedded {

namespace {

// A fresh array of `count` zeros. The storage of a large one is asked to come in huge pages
// (where the system offers them on request): its pages are faulted in as it is filled, and in
// 4 KiB pages the largest outputs and work areas cost tens of thousands of faults, several
// times the transform itself. Only whole 2 MiB pages inside the block are advised, so no
// memory beyond the block is taken.
void zero_filled(std::vector<double>& v, size_t count) {
    v.reserve(count);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHuge = uintptr_t{1} << 21;
    const size_t bytes = count * sizeof(double);
    if (bytes >= 4 * kHuge) {
        const uintptr_t first = (reinterpret_cast<uintptr_t>(v.data()) + kHuge - 1) & ~(kHuge - 1);
        const uintptr_t last = (reinterpret_cast<uintptr_t>(v.data()) + bytes) & ~(kHuge - 1);
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    v.assign(count, 0.0);
}

struct Abort {
    std::string message;
};

// Every array alive in the host, and those created since the current call began on this
// thread. Several threads may call plug-ins at once: each has its own call in flight, and the
// set of live arrays is shared under a lock.
std::unordered_set<mxArray*>& live() {
    static std::unordered_set<mxArray*> arrays;
    return arrays;
}
std::mutex& live_lock() {
    static std::mutex m;
    return m;
}
bool is_live(mxArray* a) {
    std::lock_guard<std::mutex> lock(live_lock());
    return live().count(a) != 0;
}
thread_local std::vector<mxArray*>* created_in_call = nullptr;

size_t element_size(ElementClass c) {
    switch (c) {
        case ElementClass::double_: case ElementClass::int64: case ElementClass::uint64: return 8;
        case ElementClass::single: case ElementClass::int32: case ElementClass::uint32: return 4;
        case ElementClass::int16: case ElementClass::uint16: case ElementClass::char_: return 2;
        default: return 1;
    }
}

mxArray* adopt(mxArray* a) {
    {
        std::lock_guard<std::mutex> lock(live_lock());
        live().insert(a);
    }
    if (created_in_call) created_in_call->push_back(a);
    return a;
}

void release(mxArray* a) {
    bool erased;
    {
        std::lock_guard<std::mutex> lock(live_lock());
        erased = live().erase(a) != 0;
    }
    if (erased) delete a;
}

// The integer an element of an integer class holds for a double value: truncated, NaN as 0,
// clamped to the 64-bit range (narrower classes keep the low bytes).
std::int64_t stored_integer(double x) {
    if (!(x == x)) return 0;
    if (x >= 9223372036854775807.0) return INT64_MAX;
    if (x <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(x);
}

mxArray* from_value(const Value& v) {
    auto* a = new mxArray_tag;
    a->rows = static_cast<size_t>(v.rows);
    a->cols = static_cast<size_t>(v.cols);
    a->element = v.element;
    a->sparse = v.sparse;
    if (v.element == ElementClass::double_) {
        a->re = v.re;
        a->im = v.im;
    } else {
        a->bytes.assign(v.re.size() * element_size(v.element), 0);
        for (size_t i = 0; i < v.re.size(); ++i) {
            const std::int64_t x = stored_integer(v.re[i]);
            for (size_t b = 0; b < element_size(v.element); ++b)
                a->bytes[i * element_size(v.element) + b] = static_cast<unsigned char>(x >> (8 * b));
        }
    }
    return adopt(a);
}

mxArray* from_borrowed(const Borrowed& b) {
    auto* a = new mxArray_tag;
    a->rows = static_cast<size_t>(b.rows);
    a->cols = static_cast<size_t>(b.cols);
    a->borrowed = b.rows > 0 && b.cols > 0 ? b.data : nullptr;
    return adopt(a);
}

Value to_value(const mxArray* a) {
    Value v;
    v.rows = static_cast<long long>(a->rows);
    v.cols = static_cast<long long>(a->cols);
    v.element = a->element;
    v.sparse = a->sparse;
    v.re = a->re;
    v.im = a->im;
    if (a->borrowed) v.re.assign(a->borrowed, a->borrowed + a->rows * a->cols);
    return v;
}

}  // namespace

Value matrix(long long rows, long long cols, std::vector<double> column_major) {
    Value v;
    v.rows = rows;
    v.cols = cols;
    v.re = std::move(column_major);
    if (static_cast<long long>(v.re.size()) != rows * cols) throw std::invalid_argument("matrix: wrong number of values");
    return v;
}

Value row(std::vector<double> values) {
    const auto n = static_cast<long long>(values.size());
    return matrix(1, n, std::move(values));
}

Value column(std::vector<double> values) {
    const auto n = static_cast<long long>(values.size());
    return matrix(n, 1, std::move(values));
}

Value scalar(double value) { return matrix(1, 1, {value}); }

Value zeros(long long rows, long long cols) {
    return matrix(rows, cols, std::vector<double>(static_cast<size_t>(rows * cols), 0.0));
}

Value text(const std::string& characters) {
    Value v;
    if (!characters.empty()) {
        v.rows = 1;
        v.cols = static_cast<long long>(characters.size());
    }
    for (char c : characters) v.re.push_back(static_cast<double>(static_cast<unsigned char>(c)));
    v.element = ElementClass::char_;
    return v;
}

namespace {

// Runs the gateway on input arrays already in the host, collects the outputs (moved out of
// their arrays or copied), releases everything the call created and the inputs.
Result run_gateway(Entry entry, int nlhs, std::vector<mxArray*>& ins, bool move_outputs) {
    std::vector<mxArray*> outs(static_cast<size_t>(nlhs > 0 ? nlhs : 1), nullptr);

    std::vector<mxArray*> created;
    created_in_call = &created;
    Result r;
    try {
        std::vector<const mxArray*> const_ins(ins.begin(), ins.end());
        entry(nlhs, outs.data(), static_cast<int>(ins.size()), const_ins.data());
        r.ok = true;
    } catch (const Abort& abort) {
        r.message = abort.message;
    } catch (const std::bad_alloc&) {
        r.message = "Out of memory";
    }
    created_in_call = nullptr;

    std::vector<mxArray*> collected;  // the handle of each output, in order
    for (mxArray* out : outs) {
        if (!(r.ok && out && is_live(out))) continue;
        size_t earlier = collected.size();  // one handle set twice: both outputs get its values
        for (size_t i = 0; i < collected.size(); ++i)
            if (collected[i] == out) earlier = i;
        if (earlier < collected.size()) {
            r.outputs.push_back(r.outputs[earlier]);
        } else if (move_outputs && !out->borrowed) {
            Value v;
            v.rows = static_cast<long long>(out->rows);
            v.cols = static_cast<long long>(out->cols);
            v.element = out->element;
            v.sparse = out->sparse;
            v.re = std::move(out->re);
            v.im = std::move(out->im);
            r.outputs.push_back(std::move(v));
        } else {
            r.outputs.push_back(to_value(out));
        }
        collected.push_back(out);
    }
    for (mxArray* a : created) {
        if (!is_live(a)) continue;
        bool returned = false;
        for (mxArray* out : outs) returned = returned || out == a;
        if (r.ok && !returned) ++r.leaked;
        release(a);
    }
    for (mxArray* a : ins) release(a);
    return r;
}

}  // namespace

Result call(Entry entry, int nlhs, const std::vector<Value>& inputs) {
    std::vector<mxArray*> ins;
    ins.reserve(inputs.size());
    for (const Value& v : inputs) ins.push_back(from_value(v));
    return run_gateway(entry, nlhs, ins, false);
}

Result call_in_place(Entry entry, int nlhs, const std::vector<Argument>& inputs) {
    std::vector<mxArray*> ins;
    ins.reserve(inputs.size());
    for (const Argument& a : inputs) ins.push_back(a.value ? from_value(*a.value) : from_borrowed(a.borrowed));
    return run_gateway(entry, nlhs, ins, true);
}

long long live_arrays() {
    std::lock_guard<std::mutex> lock(live_lock());
    return static_cast<long long>(live().size());
}

}  // namespace embedded

using embedded::ElementClass;

extern "C" {

size_t mxGetM(const mxArray* a) { return a->rows; }

size_t mxGetN(const mxArray* a) { return a->cols; }

double* mxGetPr(const mxArray* a) {
    auto* m = const_cast<mxArray*>(a);
    if (m->borrowed) return const_cast<double*>(m->borrowed);
    if (m->element != ElementClass::double_) return reinterpret_cast<double*>(m->bytes.data());
    return m->re.empty() ? nullptr : m->re.data();
}

mxArray* mxCreateDoubleMatrix_700(int rows, int cols, int complexity) {
    if (rows < 0 || cols < 0) throw embedded::Abort{"mxCreateDoubleMatrix: negative size"};
    auto* a = new mxArray_tag;
    a->rows = static_cast<size_t>(rows);
    a->cols = static_cast<size_t>(cols);
    const size_t count = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    embedded::zero_filled(a->re, count);
    if (complexity != 0) embedded::zero_filled(a->im, count);
    return embedded::adopt(a);
}

void mxDestroyArray(mxArray* a) { embedded::release(a); }

bool mxIsDouble(const mxArray* a) { return a->element == ElementClass::double_; }

bool mxIsSparse(const mxArray* a) { return a->sparse; }

bool mxIsChar(const mxArray* a) { return a->element == ElementClass::char_; }

// Character codes are 16 bits; those beyond plain ASCII become '?' (no conversion to an
// encoding), a code 0 ends the string as it would in any C string.
int mxGetString_700(const mxArray* a, char* buffer, int size) {
    if (size <= 0) return 1;
    buffer[0] = '\0';
    if (a->element != ElementClass::char_) return 1;
    const size_t count = a->bytes.size() / 2;
    const size_t room = static_cast<size_t>(size - 1);
    const size_t copied = count < room ? count : room;
    for (size_t i = 0; i < copied; ++i) {
        const unsigned code = a->bytes[2 * i] | (static_cast<unsigned>(a->bytes[2 * i + 1]) << 8);
        buffer[i] = code < 128 ? static_cast<char>(code) : '?';
    }
    buffer[copied] = '\0';
    return copied == count ? 0 : 1;
}

void mexErrMsgTxt(const char* message) { throw embedded::Abort{message ? message : ""}; }

}  // extern "C"
