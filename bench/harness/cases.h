// The measured cases: for each, the plug-in call a user makes, the same work by the kernel
// alone on preallocated arrays, the peers that do the same job, and the counts its floor is
// made of.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/harness/host.h"

namespace harness {

// A peer that runs in this process (FFTW), with the result it leaves and how close to the
// plug-in's output that must be (relative to the largest magnitude of the output).
struct NativePeer {
    std::string label;
    std::function<void()> run;
    const double* result = nullptr;
    size_t size = 0;
    double tolerance = 1e-8;
    std::shared_ptr<void> hold;  // plans and buffers
};

struct Prepared {
    // The plug-in calls of one iteration (two for the single-step pairs).
    std::vector<std::unique_ptr<Call>> calls;
    // The kernel alone, and where it leaves each call's result: after the timing these must
    // match the plug-ins' outputs bit for bit.
    std::function<void()> kernel;
    std::vector<std::pair<const double*, size_t>> kernel_results;
    std::vector<NativePeer> native;
    std::vector<std::string> python;  // peer requests ("KIND ARGS") for bench/harness/peers.py
    // For the scaling table: the native peer with its plans made for a thread count (none
    // when empty), and whether the Python requests take a count of workers.
    std::function<NativePeer(int threads)> native_threads;
    bool python_workers = false;
    double bytes = 0;                 // one pass over the input and the output
    double flops = 0;                 // the definition's multiplications, additions, divisions
    long long n = 0;                  // the signal length (an image's side), for the heap table

    // Storage that stays where it is until the case is done.
    double* buffer(size_t count, double fill = 0.0) {
        store.emplace_back(count, fill);
        return store.back().data();
    }
    // Kernel scratch of at least `count` doubles: twice that and a tail, so that a kernel
    // that has come to need more than its gateway gave it before still stays inside, and a
    // guard after it that the run checks.
    double* scratch(size_t count);
    // Whether every guard is as it was set.
    bool guards_intact() const;

    std::deque<std::vector<double>> store;
    std::vector<std::pair<const double*, size_t>> guards;
};

struct Case {
    std::string name;
    std::string plugin;  // the (first) plug-in it calls
    bool quick;          // part of the quick run
    std::function<Prepared()> prepare;
};

std::vector<Case> all_cases();

}  // namespace harness
