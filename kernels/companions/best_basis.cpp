/*
 * Finds the cheapest basis of a packet table and handles a basis as a list of blocks. best_basis
 * marks the nodes in kept, and basis_size and basis_blocks walk those marks with the same
 * traversal, so the count from the one is the length of the arrays the other fills. basis_fit
 * checks such a list against a table; basis_table needs a list that passed, as it tests no bounds
 * itself.
 */
#include "kernels/companions/best_basis.h"

#include <cmath>

#include "kernels/companions/elementary.h"
#include "kernels/companions/names.h"

namespace companions {

bool cost_named(const char* text, Cost* cost) {
    struct Named {
        const char* name;
        Cost cost;
    };
    static const Named kNames[] = {
        {"entropy", Cost::entropy}, {"l1", Cost::l1}, {"lp", Cost::lp}, {"threshold", Cost::threshold}};
    for (const Named& n : kNames)
        if (same_name(text, n.name)) {
            *cost = n.cost;
            return true;
        }
    return false;
}

double block_cost(const double* c, int len, CostRule rule, double energy) {
    double sum = 0.0;
    switch (rule.cost) {
        case Cost::entropy:
            if (!(energy > 0)) return 0.0;
            for (int i = 0; i < len; ++i) {
                const double q = c[i] * c[i] / energy;
                // The test drops q = 0, where q * log_of(q) would be 0 * -inf, a NaN. One
                // coefficient holding all the energy costs 0; two equal ones have q = 0.5 each and
                // cost about 0.693.
                if (q > 0) sum = sum - q * log_of(q);
            }
            break;
        case Cost::l1:
            for (int i = 0; i < len; ++i) sum += std::fabs(c[i]);
            break;
        case Cost::lp:
            for (int i = 0; i < len; ++i) sum += power_of(std::fabs(c[i]), rule.parameter);
            break;
        case Cost::threshold:
            for (int i = 0; i < len; ++i)
                if (std::fabs(c[i]) > rule.parameter) sum += 1.0;
            break;
    }
    return sum;
}

double table_energy(const double* table, int n) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += table[i] * table[i];
    return sum;
}

double best_basis(const double* table, int n, int D, CostRule rule, double* best, double* kept) {
    // One energy normalises the blocks of every depth, so a parent's cost can be compared with the
    // sum of its children's.
    const double energy = rule.cost == Cost::entropy ? table_energy(table, n) : 0.0;
    for (int d = D; d >= 0; --d) {
        const long long blocks = 1LL << d;
        const int len = n >> d;
        const double* column = table + static_cast<long long>(d) * n;
        for (long long b = 0; b < blocks; ++b) {
            const long long node = blocks - 1 + b;
            const double own = block_cost(column + b * len, len, rule, energy);
            if (d == D) {
                best[node] = own;
                kept[node] = 1.0;
                continue;
            }
            // Both children were settled in the previous pass of the d loop, which is why it runs
            // from D down to 0.
            const double children = best[2 * node + 1] + best[2 * node + 2];
            if (children < own) {
                best[node] = children;
                kept[node] = 0.0;
            } else {
                best[node] = own;
                kept[node] = 1.0;
            }
        }
    }
    return best[0];
}

namespace {

// Visits the chosen blocks top to bottom: from each one, up past the blocks that were second
// children, across to the next sibling, and down through replaced blocks to a kept one.
template <typename Visit>
void each_chosen(const double* kept, int D, Visit visit) {
    int d = 0;
    long long b = 0;
    for (;;) {
        // The walk stops at the first kept block, so marks below it are never read and may hold
        // anything. With D = 2 and kept = 0 1 0 1 1 1 1 the visits (d, b) are (1, 0), (2, 2), (2,
        // 3).
        while (d < D && kept[(1LL << d) - 1 + b] == 0.0) {
            ++d;
            b *= 2;
        }
        visit(d, b);
        while (d > 0 && b % 2 == 1) {
            --d;
            b /= 2;
        }
        // Climbing back to depth 0 means the block just visited ended at the last row; a kept root
        // also ends here, after one visit.
        if (d == 0) return;
        ++b;
    }
}

}  // namespace

int basis_size(const double* kept, int D) {
    int count = 0;
    each_chosen(kept, D, [&](int, long long) { ++count; });
    return count;
}

void basis_blocks(const double* kept, int D, double* depth, double* index) {
    int k = 0;
    each_chosen(kept, D, [&](int d, long long b) {
        depth[k] = d;
        index[k] = static_cast<double>(b);
        ++k;
    });
}

Fit basis_fit(const double* depth, const double* index, long long K, int n, int D) {
    // Every entry is checked before the second loop casts or shifts by it. The negated tests also
    // refuse NaN.
    for (long long k = 0; k < K; ++k) {
        const double d = depth[k], b = index[k];
        if (!(d >= 0 && d <= D && d == std::floor(d))) return Fit::outside;
        const double blocks = std::ldexp(1.0, static_cast<int>(d));
        if (!(b >= 0 && b < blocks && b == std::floor(b))) return Fit::outside;
    }
    long long row = 0;
    for (long long k = 0; k < K; ++k) {
        const int d = static_cast<int>(depth[k]);
        const long long len = n >> d;
        // For n = 8, the blocks (1, 0), (2, 2), (2, 3) start at rows 0, 4 and 6 and end at 8.
        // Testing row >= n refuses a further block after a complete cover.
        if (row >= n || static_cast<long long>(index[k]) * len != row) return Fit::not_a_cover;
        row += len;
    }
    return row == n ? Fit::fits : Fit::not_a_cover;
}

void basis_table(const double* table, int n, const double* depth, const double* index, int K, double* out) {
    for (int k = 0; k < K; ++k) {
        const int d = static_cast<int>(depth[k]);
        const long long len = n >> d;
        // A block keeps its place in the table: n = 8, d = 2, index 3 gives len 2 and first = 16 +
        // 6 = 22.
        const long long first = static_cast<long long>(d) * n + static_cast<long long>(index[k]) * len;
        for (long long i = 0; i < len; ++i) out[first + i] = table[first + i];
    }
}

}  // namespace companions
