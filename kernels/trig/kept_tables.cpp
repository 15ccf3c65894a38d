/*
 * Serves transform tables from one static cache per kind, building them on a miss.
 */
#include "kernels/trig/kept_tables.h"

#include "kernels/trig/dct.h"
#include "kernels/trig/dct4.h"

namespace trig {

KeptTables<DctTables>& kept_dct_cache() {
    // Constructed on the first call, which C++ makes thread-safe.
    static KeptTables<DctTables> cache;
    return cache;
}

KeptTables<Dct4Tables>& kept_dct4_cache() {
    static KeptTables<Dct4Tables> cache;
    return cache;
}

// Keyed by m, where the DCT-IV cache is keyed by n; null when over the byte bound or out of
// memory.
std::shared_ptr<const DctTables> kept_dct_tables(int m) {
    return kept_dct_cache().get(m, dct_table_size(m), build_dct_tables);
}

std::shared_ptr<const Dct4Tables> kept_dct4_tables(int n) {
    return kept_dct4_cache().get(n, dct4_table_size(n), build_dct4_tables);
}

}  // namespace trig
