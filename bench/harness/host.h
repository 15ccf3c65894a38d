// The plug-ins as a MATLAB caller meets them: each .mexa64 loaded into this process, its
// imports served by the embedded host, called with input arrays that live across calls and
// returning a fresh output array that the caller destroys; and a count of the heap every
// allocation in the process takes, so that the peak of one call can be read.
#pragma once

#include <string>
#include <vector>

#include "host/embedded/embedded_host.h"

namespace harness {

// The folder the plug-ins are loaded from (set once, before the first load).
void set_plugin_dir(const std::string& dir);
const std::string& plugin_dir();

// The entry point of a plug-in, loaded on first use; fails with a message naming the file.
embedded::Entry plugin(const std::string& name);

// An input array held by the host, alive until the Call that owns it is destroyed.
struct Input {
    long long rows = 0;
    long long cols = 0;
    std::vector<double> values;  // rows * cols, column-major
};

// One call of a plug-in with fixed inputs, repeated as a user repeats it.
class Call {
  public:
    Call(const std::string& plugin_name, std::vector<Input> inputs);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // Runs the plug-in once through the embedded host's checked path and returns its
    // output; fails with the plug-in's message when the call does not succeed.
    embedded::Value checked() const;
    // Runs it once as MATLAB does: the inputs as they stand, one output requested, the
    // output destroyed afterwards.
    void operator()() const;

    const std::string& name() const { return name_; }

  private:
    std::string name_;
    embedded::Entry entry_;
    std::vector<Input> values_;
    std::vector<mxArray*> arrays_;
};

// The heap a stretch of code takes at its highest: between begin and end, every malloc,
// calloc, realloc and aligned allocation in the process adds its usable size and every
// free subtracts it; end returns the highest net sum reached. Outside such a stretch the
// allocator runs uncounted.
void heap_count_begin();
long long heap_count_end();

}  // namespace harness
