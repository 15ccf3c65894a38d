/*
 * Does two jobs for the harness: it replaces the process's allocation functions to track net and
 * peak heap bytes, and it loads plug-ins and calls them. The allocator wrappers do their
 * bookkeeping only while the counting flag is up, between heap_count_begin and heap_count_end. A
 * Call resolves its entry point through a cache keyed by name, builds its input arrays once, and
 * then runs either through the checked path or directly. The plug-in folder has to be set before a
 * name is first loaded, since a cached entry is not looked up again.
 */
#include "bench/harness/host.h"

#include <dlfcn.h>
#include <errno.h>
#include <malloc.h>

#include <atomic>
#include <cstring>
#include <map>
#include <stdexcept>

#include <mex_api.h>

// ---- the heap count -------------------------------------------------------------------------
// This program provides the allocator's entry points itself, forwarding to the C library's
// own; the plug-ins and every library loaded here resolve malloc to these, so the count sees
// the host's arrays, the gateways' scratch and the kernels' work arrays alike.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> net{0};
std::atomic<long long> highest{0};

inline void taken(void* p) {
    if (!p || !counting.load(std::memory_order_relaxed)) return;
    // The usable size, not the requested one, is counted, because it can be read again from the
    // pointer alone when the block is freed; both sides then agree.
    const auto size = static_cast<long long>(malloc_usable_size(p));
    const long long now = net.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = highest.load(std::memory_order_relaxed);
    // A failed exchange reloads peak with the current value, so the loop ends once this thread has
    // stored its sum or another has recorded one at least as high.
    while (now > peak && !highest.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

inline void given_back(void* p) {
    if (!p || !counting.load(std::memory_order_relaxed)) return;
    net.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept {
    void* p = __libc_malloc(size);
    taken(p);
    return p;
}

void* calloc(size_t count, size_t size) noexcept {
    void* p = __libc_calloc(count, size);
    taken(p);
    return p;
}

void* realloc(void* old, size_t size) noexcept {
    // Subtracted first, while the old block can still be measured; after the reallocation its
    // pointer may be dead. A size of 0 frees the block in glibc and returns null, so nothing is
    // added back.
    given_back(old);
    void* p = __libc_realloc(old, size);
    if (p) {
        taken(p);
    } else if (old && size != 0) {
        taken(old);  // the old block stays when the new one cannot be had
    }
    return p;
}

void free(void* p) noexcept {
    given_back(p);
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size) noexcept {
    void* p = __libc_memalign(alignment, size);
    taken(p);
    return p;
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    void* p = __libc_memalign(alignment, size);
    taken(p);
    return p;
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept {
    // The alignment must be a power of two no smaller than a pointer: 24 & 23 = 16, so 24 is
    // refused. Errors are returned, and *result is left untouched.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    taken(p);
    *result = p;
    return 0;
}

}  // extern "C"

namespace harness {

void heap_count_begin() {
    // Both sums are reset before the flag goes up, so no allocation is counted against old totals.
    net.store(0, std::memory_order_relaxed);
    highest.store(0, std::memory_order_relaxed);
    counting.store(true, std::memory_order_seq_cst);
}

long long heap_count_end() {
    counting.store(false, std::memory_order_seq_cst);
    return highest.load(std::memory_order_relaxed);
}

// ---- loading ----------------------------------------------------------------------------------

namespace {

std::string& folder() {
    static std::string dir = "mex";
    return dir;
}

}  // namespace

void set_plugin_dir(const std::string& dir) { folder() = dir; }
const std::string& plugin_dir() { return folder(); }

embedded::Entry plugin(const std::string& name) {
    static std::map<std::string, embedded::Entry> loaded;
    const auto found = loaded.find(name);
    if (found != loaded.end()) return found->second;
    const std::string path = folder() + "/" + name + ".mexa64";
    // RTLD_NOW makes an unresolved import fail here instead of in the middle of a timed call;
    // RTLD_LOCAL keeps one plug-in's symbols from serving another. The library is not closed, so
    // the cached entry stays valid.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    auto entry = reinterpret_cast<embedded::Entry>(dlsym(library, "mexFunction"));
    if (!entry) throw std::runtime_error(path + " has no mexFunction");
    loaded[name] = entry;
    return entry;
}

// ---- calls --------------------------------------------------------------------------------------

Call::Call(const std::string& plugin_name, std::vector<Input> inputs)
    : name_(plugin_name), entry_(plugin(plugin_name)), values_(std::move(inputs)) {
    for (const Input& in : values_) {
        mxArray* a = host::create_real_matrix(static_cast<int>(in.rows), static_cast<int>(in.cols));
        if (!in.values.empty()) std::memcpy(mxGetPr(a), in.values.data(), sizeof(double) * in.values.size());
        arrays_.push_back(a);
    }
}

Call::~Call() {
    for (mxArray* a : arrays_) mxDestroyArray(a);
}

embedded::Value Call::checked() const {
    std::vector<embedded::Value> inputs;
    for (const Input& in : values_) inputs.push_back(embedded::matrix(in.rows, in.cols, in.values));
    // Read after the inputs are built, so that only arrays the call leaves behind can change the
    // count.
    const long long before = embedded::live_arrays();
    const embedded::Result r = embedded::call(entry_, 1, inputs);
    if (!r.ok) throw std::runtime_error(name_ + " failed: " + r.message);
    if (r.leaked != 0 || embedded::live_arrays() != before)
        throw std::runtime_error(name_ + " left arrays behind");
    if (r.outputs.size() != 1) throw std::runtime_error(name_ + " returned no output");
    return r.outputs[0];
}

void Call::operator()() const {
    mxArray* out[1] = {nullptr};
    // Nothing is checked here, so that the timing holds just the call; run checked() first to
    // learn of a failure. Destroying the output makes each repetition pay for a fresh one.
    entry_(1, out, static_cast<int>(arrays_.size()), const_cast<const mxArray**>(arrays_.data()));
    if (out[0]) mxDestroyArray(out[0]);
}

}  // namespace harness
