/*
 * Turns a level and a block name into lists of positions. The naming functions write their output
 * only when they recognise the text, so their result must be tested first. The position functions
 * then fill arrays supplied by the caller, 2^j doubles each, with consecutive runs that differ
 * only in where they start.
 */
#include "kernels/companions/levels.h"

#include "kernels/companions/names.h"

namespace companions {

namespace {

// first, first + 1, ..., first + count - 1
void run_from(double first, long long count, double* out) {
    for (long long k = 0; k < count; ++k) out[k] = first + static_cast<double>(k);
}

}  // namespace

void level_positions(int j, bool coarse, double* positions) {
    const long long s = 1LL << j;
    // For j = 3, s is 8: the coarse run is 1 to 8 and the details are 9 to 16.
    run_from(coarse ? 1.0 : static_cast<double>(s + 1), s, positions);
}

bool quadrant_named(const char* text, Quadrant* quadrant) {
    struct Named {
        const char* name;
        Quadrant quadrant;
    };
    static const Named kNames[] = {{"coarse", Quadrant::coarse},
                                   {"rows", Quadrant::rows},
                                   {"columns", Quadrant::columns},
                                   {"diagonal", Quadrant::diagonal}};
    for (const Named& n : kNames)
        if (same_name(text, n.name)) {
            *quadrant = n.quadrant;
            return true;
        }
    return false;
}

bool block_named(const char* text, bool* coarse) {
    if (same_name(text, "details")) {
        *coarse = false;
        return true;
    }
    if (same_name(text, "coarse")) {
        *coarse = true;
        return true;
    }
    return false;
}

void quadrant_positions(int j, Quadrant quadrant, double* rows, double* columns) {
    const long long s = 1LL << j;
    const double low = 1.0, high = static_cast<double>(s + 1);
    // A quadrant named for one direction lies in the upper half of the other index: for j = 1,
    // rows gives rows 1, 2 and columns 3, 4.
    const bool high_rows = quadrant == Quadrant::columns || quadrant == Quadrant::diagonal;
    const bool high_columns = quadrant == Quadrant::rows || quadrant == Quadrant::diagonal;
    run_from(high_rows ? high : low, s, rows);
    run_from(high_columns ? high : low, s, columns);
}

}  // namespace companions
