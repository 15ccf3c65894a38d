// Filters by name: the orthonormal low-pass filters of WaveletFilter and the biorthogonal pairs of
// BiorthogonalFilters, looked up in the tables of filter_tables.cpp.
#pragma once

#include "kernels/companions/filter_tables.h"

namespace companions {

// The family a name spells ('haar', 'daubechies', 'symmlet', 'coiflet', letter case ignored);
// false for any other text.
bool family_named(const char* text, Family* family);

// The taps of the family's filter of `length` taps, or nullptr when there is none: Haar has 2
// taps, the Daubechies (extremal phase) filters 2, 4, ..., 40, the symmlets (least asymmetric)
// 4, 6, ..., 40 and the coiflets 6, 12, 18, 24, 30.
const double* orthonormal_filter(Family family, int length);

// The pair a name spells ('5/3', '9/3', '13/3', '17/3', '9/7', '17/11'), or nullptr.
const BiorthogonalTable* biorthogonal_named(const char* text);

}  // namespace companions
