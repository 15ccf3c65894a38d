// The best basis of a packet table (SubbandTree, LocalCosineTree) under an additive cost, and
// the table that holds one basis.
//
// A table of n = 2^J rows and D + 1 columns holds, at depth d (column d), 2^d blocks of n/2^d
// rows: block b of depth d covers rows b*n/2^d .. (b+1)*n/2^d - 1, and its two children are
// blocks 2b and 2b + 1 of depth d + 1, which cover the same rows. A basis is a set of blocks
// that covers every row exactly once. Node arrays hold one value per block in heap order:
// block b of depth d at 2^d - 1 + b, so the children of node i are 2i + 1 and 2i + 2.
#pragma once

namespace companions {

enum class Cost { entropy, l1, lp, threshold };

// 'entropy', 'l1', 'lp' or 'threshold', letter case ignored; false for any other text.
bool cost_named(const char* text, Cost* cost);

struct CostRule {
    Cost cost;
    double parameter;  // p of 'lp' (finite, > 0), the level of 'threshold'; unused otherwise
};

// The cost of one block of len coefficients, a sum over them in increasing order from 0.0:
//   entropy    -q log q with q = c^2 / energy, over the q > 0 (0 when energy is not > 0)
//   l1         |c|
//   lp         |c|^p (power_of)
//   threshold  1 for each |c| > level
double block_cost(const double* c, int len, CostRule rule, double energy);

// The energy entropy normalises by: the sum of the squares of column 0, in row order.
double table_energy(const double* table, int n);

// The bottom-up search over the blocks of a table of n rows and depth D (0 <= D <= log2(n)).
// Depth D's blocks are their own best; from depth D-1 up to 0, a block is kept when its own
// cost is no more than the sum of its children's best costs (first child plus second), and
// replaced by its children's best otherwise; a comparison that meets NaN keeps the block.
// best and kept are node arrays of 2^(D+1) - 1 doubles; kept[i] becomes 1 for a kept block
// and 0 for one replaced by its children. Returns the best cost of the whole table.
double best_basis(const double* table, int n, int D, CostRule rule, double* best, double* kept);

// The number of blocks of the basis the search chose.
int basis_size(const double* kept, int D);

// The chosen blocks in the order of their rows, top to bottom: their depths and indices.
void basis_blocks(const double* kept, int D, double* depth, double* index);

// Whether K blocks (depth[k], index[k]) fit a table of n rows and depth D.
enum class Fit { fits, outside, not_a_cover };
// outside: a depth that is not a whole number from 0 to D, or an index that is not a whole
// number from 0 to 2^depth - 1. not_a_cover: blocks that do not follow one another from row 0
// to row n - 1, top to bottom, each starting where the one before it ended.
Fit basis_fit(const double* depth, const double* index, long long K, int n, int D);

// The table holding only the blocks of a basis that fits (the rest of out stays as it was,
// zero in a new table).
void basis_table(const double* table, int n, const double* depth, const double* index, int K, double* out);

}  // namespace companions
