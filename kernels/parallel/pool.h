// The one thread pool every family splits its large calls over.
//
// Work is split only where outputs are independent: a call hands the pool a count of units
// (columns, rows, blocks, output ranges) and a body that computes the outputs of a range of
// units exactly as the one-thread loop would. Every unit is computed once, by one thread, with
// the operations of the one-thread path, so the results are the same bits for any number of
// threads and any split.
//
// The count of threads: CASCADE_NUM_THREADS when it is a positive integer, otherwise
// OMP_NUM_THREADS (its first entry) when it is one, otherwise the CPUs this process may run on
// (its affinity mask, and its cgroup's CPU quota where one is set). Values that are not
// positive integers are ignored. The settings are read on every call that is large enough to
// split, so a change takes effect at the next call.
//
// The pool's threads are started on first need, watch for the next job for a fraction of a
// millisecond after each one and then sleep until one comes, and are joined when
// the pool is destroyed (when the plug-in is unloaded, or at exit). A call made while the pool
// is busy with another caller's work, or from inside a pool body, runs on its own thread alone.
#pragma once

#include <type_traits>

namespace parallel {

// The number of threads a large call may use now (at least 1).
int threads();
// Use exactly n threads from now on, whatever the environment says; 0 returns to the
// environment. For tests and benchmarks.
void set_threads(int n);
// The count the environment asks for, as threads() would report it without set_threads: exposed
// for tests of the rules above. `cascade`, `omp` are the two variables' texts (or null),
// `cpus` the CPUs available.
int count_from_settings(const char* cascade, const char* omp, int cpus);
// The CPUs this process may use: affinity mask and cgroup quota.
int available_cpus();

// Calls body(context, begin, end) for consecutive ranges that cover [0, count) once, on up to
// threads() threads (the caller's among them); returns when all are done. Ranges are at least
// `grain` units long (the last may be shorter); a count below 2 * grain runs as one range.
void run(long count, long grain, void (*body)(void* context, long begin, long end), void* context);

// The same with any callable f(begin, end).
template <class F>
void for_ranges(long count, long grain, F&& f) {
    using Body = std::remove_reference_t<F>;
    run(count, grain, [](void* c, long b, long e) { (*static_cast<Body*>(c))(b, e); }, &f);
}

}  // namespace parallel
