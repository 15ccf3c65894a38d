/*
 * Looks filters up by name: an orthonormal one in two steps, family_named and then
 * orthonormal_filter, a biorthogonal pair in one. The pointers returned lead into the shared
 * constant tables, so callers must not free them.
 */
#include "kernels/companions/filters.h"

#include "kernels/companions/names.h"

namespace companions {

// Without a match *family is not written, so the result has to be tested before it is used.
bool family_named(const char* text, Family* family) {
    struct Named {
        const char* name;
        Family family;
    };
    static const Named kNames[] = {{"haar", Family::haar},
                                   {"daubechies", Family::daubechies},
                                   {"symmlet", Family::symmlet},
                                   {"coiflet", Family::coiflet}};
    for (const Named& n : kNames)
        if (same_name(text, n.name)) {
            *family = n.family;
            return true;
        }
    return false;
}

const double* orthonormal_filter(Family family, int length) {
    // The Haar filter is the two-tap Daubechies filter.
    if (family == Family::haar) {
        // Tested before the family is switched; otherwise haar with length 4 would get the
        // four-tap Daubechies filter.
        if (length != 2) return nullptr;
        family = Family::daubechies;
    }
    for (int i = 0; i < kOrthonormalTableCount; ++i)
        if (kOrthonormalTables[i].family == family && kOrthonormalTables[i].length == length)
            return kOrthonormalTables[i].taps;
    return nullptr;
}

const BiorthogonalTable* biorthogonal_named(const char* text) {
    for (int i = 0; i < kBiorthogonalTableCount; ++i)
        if (same_name(text, kBiorthogonalTables[i].name)) return &kBiorthogonalTables[i];
    return nullptr;
}

}  // namespace companions
