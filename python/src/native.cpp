// cascade._native: every gateway of the build, called in-process through the embedded host.
//
// The Python layer (cascade/_functions.py) gives each input as a float64 array of at most two
// dimensions (the host's matrix: a 1-D array is a row, a 2-D one is read in column-major
// order), a Python number (1 x 1) or a string (a char row). This module hands the arrays to the
// gateway where they lie (borrowed, no copy; other layouts and dtypes are converted first),
// runs it with the interpreter lock released, and returns its outputs as new float64 arrays
// that own the values the gateway wrote (moved out of the host, not copied). A gateway's
// message becomes a ValueError, or a TypeError where it names an input of the wrong kind, with
// the gateway's text; "Out of memory" a MemoryError.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "host/embedded/embedded_host.h"
#include "kernels/parallel/pool.h"
#include "tests/support/registry.h"

namespace py = pybind11;

namespace {

// Messages that say an input is of the wrong kind (not a double array, not a string).
bool names_a_wrong_kind(const std::string& message) {
    return message.find("requires full double arrays") != std::string::npos ||
           message.find("requires a string for the") != std::string::npos;
}

[[noreturn]] void raise_for(const std::string& message) {
    if (message == "Out of memory") throw std::bad_alloc();
    if (names_a_wrong_kind(message)) throw py::type_error(message);
    throw py::value_error(message);
}

embedded::Entry entry_named(const std::string& name) {
    const embedded::Entry e = support::entry(name.c_str());
    if (!e) throw py::value_error("no plug-in named " + name);
    return e;
}

// The inputs of one call, converted while the interpreter lock is held. Borrowed arrays stay
// alive through the caller's argument list, converted ones through `kept`, until the call is
// over.
struct Inputs {
    std::vector<py::object> kept;
    std::vector<embedded::Value> values;  // strings, copied into the host by the call
    std::vector<embedded::Argument> arguments;
};

// A string as the char row a host makes of it: one UTF-16 code unit an element (a bytes
// object: one byte an element), 0 x 0 when empty.
embedded::Value char_row(const py::handle& text) {
    std::string units;
    if (py::isinstance<py::bytes>(text)) {
        units = py::reinterpret_borrow<py::bytes>(text);
    } else {
        PyObject* encoded = PyUnicode_AsEncodedString(text.ptr(), "utf-16-le", "surrogatepass");
        if (!encoded) throw py::error_already_set();
        units = py::reinterpret_steal<py::bytes>(encoded);
    }
    const bool wide = !py::isinstance<py::bytes>(text);
    const size_t count = wide ? units.size() / 2 : units.size();
    embedded::Value v;
    v.element = embedded::ElementClass::char_;
    if (count > 0) {
        v.rows = 1;
        v.cols = static_cast<long long>(count);
    }
    v.re.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned low = static_cast<unsigned char>(units[wide ? 2 * i : i]);
        const unsigned high = wide ? static_cast<unsigned char>(units[2 * i + 1]) : 0u;
        v.re[i] = static_cast<double>(low | (high << 8));
    }
    return v;
}

using Matrix = py::array_t<double, py::array::f_style | py::array::forcecast>;

// A float64 array of native byte order and aligned values that the host can read in place as a
// matrix: 0-d as 1 x 1, 1-D as a row, 2-D in column-major order (Fortran-contiguous).
bool borrowable(PyObject* a, embedded::Borrowed* b) {
    const auto& api = py::detail::npy_api::get();
    if (!api.PyArray_Check_(a)) return false;
    const auto* array = py::detail::array_proxy(a);
    const auto* descr = py::detail::array_descriptor_proxy(array->descr);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const char swapped = '>';
#else
    const char swapped = '<';
#endif
    if (descr->type_num != py::detail::npy_api::NPY_DOUBLE_ || descr->byteorder == swapped) return false;
    if (!(array->flags & py::detail::npy_api::NPY_ARRAY_ALIGNED_)) return false;
    const auto* data = reinterpret_cast<const double*>(array->data);
    if (array->nd == 0) {
        *b = {1, 1, data};
        return true;
    }
    if (array->nd == 1) {
        const long long n = array->dimensions[0];
        if (n > 1 && array->strides[0] != static_cast<py::ssize_t>(sizeof(double))) return false;
        *b = {1, n, data};
        return true;
    }
    if (array->nd == 2 && (array->flags & py::detail::npy_api::NPY_ARRAY_F_CONTIGUOUS_)) {
        *b = {array->dimensions[0], array->dimensions[1], data};
        return true;
    }
    return false;
}

Inputs convert(const py::handle& args) {
    Inputs in;
    const py::sequence items = py::reinterpret_borrow<py::sequence>(args);
    const size_t count = py::len(items);
    in.values.reserve(count);  // arguments point into it: no reallocation
    in.kept.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const py::object a = items[i];
        embedded::Argument argument;
        PyObject* raw = a.ptr();
        if (PyFloat_CheckExact(raw) || PyLong_CheckExact(raw)) {
            const double v = PyFloat_AsDouble(raw);
            if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
            in.values.push_back(embedded::scalar(v));
            argument.value = &in.values.back();
        } else if (py::isinstance<py::str>(a) || py::isinstance<py::bytes>(a)) {
            in.values.push_back(char_row(a));
            argument.value = &in.values.back();
        } else if (!borrowable(raw, &argument.borrowed)) {
            const py::array any = py::array::ensure(a);
            if (!any) throw py::type_error("expected an array or a string");
            if (any.dtype().kind() == 'c') throw py::type_error("complex input: only real arrays can be passed");
            Matrix m = Matrix::ensure(any);
            if (!m) throw py::type_error("expected an array of float64 values");
            if (m.ndim() > 2) throw py::value_error("expected at most two dimensions (the host's matrices)");
            if (!borrowable(m.ptr(), &argument.borrowed)) {  // unaligned values, as unpickled ones may be
                m = py::module_::import("numpy").attr("array")(m, py::arg("order") = "F", py::arg("copy") = true);
                if (!borrowable(m.ptr(), &argument.borrowed)) throw py::value_error("the array cannot be read in place");
            }
            in.kept.push_back(std::move(m));
        }
        in.arguments.push_back(argument);
    }
    return in;
}

// A new array that owns the vector's values: rows x cols in column-major order.
py::array owning(std::vector<double>&& values, long long rows, long long cols) {
    auto* held = new std::vector<double>(std::move(values));
    py::capsule owner(held, [](void* p) { delete static_cast<std::vector<double>*>(p); });
    const py::ssize_t r = static_cast<py::ssize_t>(rows), c = static_cast<py::ssize_t>(cols);
    const py::ssize_t size = static_cast<py::ssize_t>(sizeof(double));
    return py::array_t<double>({r, c}, {size, size * (r > 0 ? r : 1)}, held->data(), owner);
}

// A new 1-D array that owns the vector's values.
py::array owning_flat(std::vector<double>&& values) {
    auto* held = new std::vector<double>(std::move(values));
    py::capsule owner(held, [](void* p) { delete static_cast<std::vector<double>*>(p); });
    return py::array_t<double>({static_cast<py::ssize_t>(held->size())}, held->data(), owner);
}

py::list outputs_of(embedded::Result&& r, bool flat = false) {
    py::list out;
    for (embedded::Value& v : r.outputs)
        out.append(flat ? owning_flat(std::move(v.re)) : owning(std::move(v.re), v.rows, v.cols));
    return out;
}

// One gateway call, inputs borrowed, outputs moved: the path every Python function takes.
// Inputs: float64 arrays of up to two dimensions (a 1-D array is a row), Python numbers
// (1 x 1), strings; other arrays are converted. Outputs: 2-D arrays, or with flat their values
// in column-major order as 1-D arrays.
py::list call(const std::string& name, int nargout, const py::handle& args, bool flat) {
    const embedded::Entry e = entry_named(name);
    Inputs in = convert(args);
    embedded::Result r;
    {
        py::gil_scoped_release unlocked;
        r = embedded::call_in_place(e, nargout, in.arguments);
    }
    if (!r.ok) raise_for(r.message);
    return outputs_of(std::move(r), flat);
}

// The same call through embedded::call, which copies every input and output: the path of the
// C++ unit tests, kept as the reference the Python tests compare with.
py::list reference_call(const std::string& name, int nargout, const py::handle& args) {
    const embedded::Entry e = entry_named(name);
    Inputs in = convert(args);
    std::vector<embedded::Value> values;
    for (const embedded::Argument& a : in.arguments) {
        if (a.value) {
            values.push_back(*a.value);
        } else {
            const double* d = a.borrowed.data;
            const size_t n = static_cast<size_t>(a.borrowed.rows * a.borrowed.cols);
            values.push_back(embedded::matrix(a.borrowed.rows, a.borrowed.cols,
                                              n ? std::vector<double>(d, d + n) : std::vector<double>()));
        }
    }
    embedded::Result r;
    {
        py::gil_scoped_release unlocked;
        r = embedded::call(e, nargout, values);
    }
    if (!r.ok) raise_for(r.message);
    return outputs_of(std::move(r));
}

// The gateway called once for every item: row k of `items` (count x rows*cols, row-major) is
// the first input, a rows x cols array in column-major order; the other inputs follow. Every
// call must give one output of one shape; the result is (out_rows, out_cols, outputs) with
// row k of outputs (count x out_rows*out_cols) the k-th output in column-major order. With no
// item the gateway still runs once on zeros, for its checks and the shape of its output.
py::tuple each(const std::string& name, const py::array_t<double, py::array::c_style | py::array::forcecast>& items,
               long long rows, long long cols, const py::handle& params) {
    const embedded::Entry e = entry_named(name);
    if (items.ndim() != 2 || rows < 0 || cols < 0 || items.shape(1) != rows * cols)
        throw py::value_error("items must be count x rows*cols");
    const long long count = items.shape(0);
    const long long size = rows * cols;
    Inputs in = convert(params);
    std::vector<embedded::Argument> arguments(1);
    arguments.insert(arguments.end(), in.arguments.begin(), in.arguments.end());
    arguments[0].borrowed = {rows, cols, nullptr};

    const double* data = items.data();
    std::vector<double> zeros, only;
    long long out_rows = 0, out_cols = 0, m = 0;
    std::unique_ptr<double[]> gathered;
    py::array single;
    std::string failure;
    {
        py::gil_scoped_release unlocked;
        if (count == 0) {
            zeros.assign(static_cast<size_t>(size), 0.0);
            arguments[0].borrowed.data = zeros.data();
        } else {
            arguments[0].borrowed.data = data;
        }
        embedded::Result first = embedded::call_in_place(e, 1, arguments);
        if (!first.ok) {
            failure = first.message;
        } else if (first.outputs.empty()) {
            failure = name + " gave no output";
        } else {
            out_rows = first.outputs[0].rows;
            out_cols = first.outputs[0].cols;
            m = out_rows * out_cols;
            if (count > 1) {
                gathered.reset(new double[static_cast<size_t>(count * m)]);
                if (m > 0) std::memcpy(gathered.get(), first.outputs[0].re.data(), static_cast<size_t>(m) * sizeof(double));
                std::mutex failure_lock;
                auto body = [&](long begin, long end) {
                    std::vector<embedded::Argument> mine = arguments;
                    for (long k = begin + 1; k < end + 1; ++k) {
                        mine[0].borrowed.data = data + k * size;
                        std::string message;
                        try {
                            const embedded::Result r = embedded::call_in_place(e, 1, mine);
                            if (!r.ok) message = r.message;
                            else if (r.outputs.empty()) message = name + " gave no output";
                            else if (r.outputs[0].rows != out_rows || r.outputs[0].cols != out_cols)
                                message = name + " gave outputs of different shapes";
                            else if (m > 0)
                                std::memcpy(gathered.get() + k * m, r.outputs[0].re.data(), static_cast<size_t>(m) * sizeof(double));
                        } catch (const std::bad_alloc&) {
                            message = "Out of memory";
                        } catch (...) {
                            message = name + ": unexpected failure";
                        }
                        if (!message.empty()) {
                            std::lock_guard<std::mutex> lock(failure_lock);
                            if (failure.empty()) failure = message;
                        }
                    }
                };
                // At least as many items as threads, or items too small for a call to split its
                // work: one item a thread at a time (each call then runs on its thread alone).
                // Few large items: one after another, each call free to split its own work.
                // Tiny items stay on this thread: the host's bookkeeping of arrays is shared by
                // all threads, and below about a thousand values a call is mostly that. The
                // bits are the same either way.
                const long rest = static_cast<long>(count - 1);
                const int threads = parallel::threads();
                if (threads > 1 && rest >= 2 && size >= 1024 && (count >= threads || size <= 65536))
                    parallel::for_ranges(rest, 1, body);
                else
                    body(0, rest);
            } else if (count == 1) {
                only = std::move(first.outputs[0].re);  // the one output, kept without a copy
            }
        }
    }
    if (!failure.empty()) raise_for(failure);
    py::array out;
    if (count == 1) {
        out = owning(std::move(only), 1, m);
    } else if (count > 1) {
        double* raw = gathered.release();
        py::capsule owner(raw, [](void* p) { delete[] static_cast<double*>(p); });
        out = py::array_t<double>({static_cast<py::ssize_t>(count), static_cast<py::ssize_t>(m)}, raw, owner);
    } else {
        out = py::array_t<double>(std::vector<py::ssize_t>{0, static_cast<py::ssize_t>(m)});
    }
    return py::make_tuple(out_rows, out_cols, out);
}

}  // namespace

PYBIND11_MODULE(_native, module) {
    module.doc() = "The cascade gateways, called in-process through the embedded host.";
    module.def("plugins", &support::plugin_names, "The names of the plug-ins built in, sorted.");
    module.def("call", &call, py::arg("name"), py::arg("nargout"), py::arg("args"), py::arg("flat") = false,
               "Calls a plug-in: args are arrays of up to two dimensions (the host's matrices, a 1-D array "
               "a row), numbers or strings; returns its outputs as 2-D arrays (flat: 1-D).");
    module.def("reference_call", &reference_call, py::arg("name"), py::arg("nargout"), py::arg("args"),
               "call() through the copying embedded host call, for tests.");
    module.def("each", &each, py::arg("name"), py::arg("items"), py::arg("rows"), py::arg("cols"),
               py::arg("params"), "Calls a plug-in once for every row of items.");
    module.def("threads", &parallel::threads, "The number of threads a large call may use now.");
    module.def("set_threads", &parallel::set_threads, py::arg("n"),
               "Use exactly n threads from now on; 0 returns to the environment's setting.");
}
