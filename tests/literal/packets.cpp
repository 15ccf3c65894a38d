/*
 * Builds a wavelet packet table and reassembles a signal from such a table. wpd filters the input
 * afresh for every slot, with low-pass or high-pass chosen at each step by a bit of the slot's
 * path. wpsynthesis climbs from the deepest level, merging pairs of children into their parent.
 * Both derive the high-pass filter from h, so a table must be synthesised with the h that built
 * it.
 */
#include "tests/literal/packets.h"

#include "tests/literal/two_channel.h"

namespace literal::packets {

using namespace literal::two_channel;

namespace {

// The packet at slot k of level d, filtered along the Gray-code path of k.
Vec packet(const Vec& x, int k, int d, const Vec& h, const Vec& g) {
    // For k = 3 and d = 2 the path is 3 ^ 1 = 2, binary 10: high-pass first, then low-pass.
    const int path = k ^ (k >> 1);
    Vec y = x;
    for (int step = 1; step <= d; ++step) {
        const bool high = (path >> (d - step)) & 1;
        y = high ? downhi(y, g) : downlo(y, h);
    }
    return y;
}

}  // namespace

Vec wpd(const Vec& x, int D, const Vec& h) {
    const int n = static_cast<int>(x.size());
    const Vec g = mirrorfilt(h);
    Vec table(static_cast<std::size_t>(n) * (D + 1), 0.0);
    for (int d = 0; d <= D; ++d)
        for (int k = 0; k < (1 << d); ++k) put(table, n, d, k * (n >> d), packet(x, k, d, h, g));
    return table;
}

Vec wpsynthesis(const Vec& table, int n, const Vec& h) {
    const int D = static_cast<int>(table.size() / n) - 1;
    const Vec g = mirrorfilt(h);
    Vec out = take(table, n, D, 0, n);
    for (int k = D - 1; k >= 0; --k) {
        const int b = n >> k;
        const int e = b / 2;
        for (int j = 0; j < (1 << k); ++j) {
            // For odd j the low-pass child comes second: parent 1 has children 2 and 3, whose
            // paths are 11 and 10.
            const int f = j % 2;
            // The parent starts from its own level of the table, so coefficients stored above the
            // deepest level are added in.
            Vec parent = take(table, n, k, j * b, b);
            const Vec low = uplo(take(out, n, 0, (2 * j + f) * e, e), h);
            const Vec high = uphi(take(out, n, 0, (2 * j + 1 - f) * e, e), g);
            for (int i = 0; i < b; ++i) parent[i] = parent[i] + low[i];
            for (int i = 0; i < b; ++i) parent[i] = parent[i] + high[i];
            put(out, n, 0, j * b, parent);
        }
    }
    return out;
}

}  // namespace literal::packets
