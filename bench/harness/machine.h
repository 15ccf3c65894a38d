// What this core can do at best, measured at the start of a run: the bandwidth of one
// streaming pass (a copy) at a range of working-set sizes, and the rate of independent
// vector multiply-add pairs (a multiply and a separate add, never fused) on the active path.
// A case's floor is the larger of its streaming time and its operation count at that rate.
#pragma once

#include <string>
#include <vector>

namespace harness {

struct Bandwidth {
    double bytes;             // source plus destination
    double bytes_per_second;  // (read + written) per second, best of several passes
};

struct Machine {
    std::string cpu;
    std::string path;                  // the vector path the kernels run on
    std::vector<Bandwidth> bandwidth;  // increasing sizes
    double flops_per_second = 0;       // a multiply and an add count as two operations

    // The time to read and write `bytes` once at the bandwidth of the smallest measured
    // working set that holds them (the largest one beyond).
    double streaming_seconds(double bytes) const;
    double compute_seconds(double flops) const { return flops / flops_per_second; }
};

// quick: shorter measurements, same sizes.
Machine measure_machine(bool quick);
// The processor and the vector path alone, nothing measured.
Machine machine_identity();

}  // namespace harness
