// The tabulated filters of the companion functions (filter_tables.cpp, written by
// tools/make-filter-tables.py): every value is the exact filter rounded once to double.
#pragma once

namespace companions {

enum class Family { haar, daubechies, symmlet, coiflet };

// An orthonormal low-pass filter: sum of taps sqrt(2), sum of squares 1, in the storage order
// the periodic plug-ins take (the filter's first tap meets the window's first sample).
struct OrthonormalTable {
    Family family;
    int length;
    const double* taps;
};

// A biorthogonal pair of odd-length symmetric low-pass filters, each summing to sqrt(2): the
// analysis filter (the third input of the symmetric plug-ins) and the synthesis filter (the
// fourth).
struct BiorthogonalTable {
    const char* name;
    const double* analysis;
    int analysis_length;
    const double* synthesis;
    int synthesis_length;
};

extern const OrthonormalTable kOrthonormalTables[];
extern const int kOrthonormalTableCount;
extern const BiorthogonalTable kBiorthogonalTables[];
extern const int kBiorthogonalTableCount;

}  // namespace companions
