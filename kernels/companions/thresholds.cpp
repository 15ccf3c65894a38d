/*
 * Decodes the kind of shrinking, applies it value by value, and estimates noise from a median
 * found in the caller's work array, which is overwritten and reordered.
 */
#include "kernels/companions/thresholds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernels/companions/names.h"

namespace companions {

bool shrink_named(const char* text, Shrink* kind) {
    if (same_name(text, "soft")) {
        *kind = Shrink::soft;
        return true;
    }
    if (same_name(text, "hard")) {
        *kind = Shrink::hard;
        return true;
    }
    return false;
}

void threshold(const double* c, int count, double t, Shrink kind, double* y) {
    for (int i = 0; i < count; ++i) {
        const double v = c[i];
        // NaN must be caught first: the negated comparison below is true for it and would turn it
        // into 0.
        if (v != v) {
            y[i] = v;
        } else if (!(std::fabs(v) > t)) {
            y[i] = 0.0;
        } else if (kind == Shrink::hard) {
            y[i] = v;
        } else {
            y[i] = v > 0 ? v - t : v + t;
        }
    }
}

double noise_level(const double* d, int count, double* work) {
    for (int i = 0; i < count; ++i) {
        if (d[i] != d[i]) return std::numeric_limits<double>::quiet_NaN();
        work[i] = std::fabs(d[i]);
    }
    const int middle = count / 2;
    // Only a partial sort: nothing before middle is larger than work[middle], which the even case
    // relies on. Magnitudes 4, 1, 3, 2 give 3 here and 2 as the lower value, so the median is 2.5.
    std::nth_element(work, work + middle, work + count);
    double median = work[middle];
    if (count % 2 == 0) {
        // The lower middle value is the largest of those before the upper one.
        const double lower = *std::max_element(work, work + middle);
        // Halving before adding keeps two very large values from overflowing.
        median = lower / 2.0 + median / 2.0;
    }
    return median / 0.6745;
}

}  // namespace companions
