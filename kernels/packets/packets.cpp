#include "kernels/packets/packets.h"

#include <cstddef>

#include "kernels/periodic/filters.h"

namespace packets {

using periodic::copydouble;
using periodic::downhi;
using periodic::downlo;
using periodic::uphi;
using periodic::uplo;

namespace {

enum Section { kLevel = 0, kHigh = 2 };

double* section(double* scratch, int n, Section s) { return scratch + static_cast<std::ptrdiff_t>(s) * n; }
double* column(double* table, int n, int d) { return table + static_cast<std::ptrdiff_t>(d) * n; }
const double* column(const double* table, int n, int d) { return table + static_cast<std::ptrdiff_t>(d) * n; }

// Slots of the two children of the parent in slot j: the flip keeps sequency order.
int low_child_slot(int j) { return 2 * j + (j % 2); }
int high_child_slot(int j) { return 2 * j + 1 - (j % 2); }

// Parent = (own + uplo(low child)) + uphi(high child), element by element. The low-pass
// synthesis lands in the parent's own rows first (a + b and b + a round alike).
void merge_parent(const double* own, const double* low_child, const double* high_child, int e,
                  const double* g, const double* h, int m, double* high, double* parent) {
    const int b = 2 * e;
    uplo(low_child, e, h, m, parent);
    uphi(high_child, e, g, m, high);
    for (int i = 0; i < b; ++i) parent[i] = (own[i] + parent[i]) + high[i];
}

// Levels being rebuilt alternate between x and a scratch section so that level 0 lands
// in x and no children need copying aside before their parent overwrites them.
double* level_target(double* x, double* spare, int level) { return level % 2 == 0 ? x : spare; }

}  // namespace

void wpd(const double* x, int n, int D, const double* g, const double* h, int m, double* table,
         double* /*scratch: the parents stay in the table, so nothing is copied aside*/) {
    copydouble(x, table, n);
    for (int d = 1; d <= D; ++d) {
        const int b = n >> (d - 1);
        const int e = b / 2;
        const int parents = 1 << (d - 1);
        const double* level = column(table, n, d - 1);
        double* children = column(table, n, d);
        for (int j = 0; j < parents; ++j) {
            const double* parent = level + j * b;
            downlo(parent, b, h, m, children + low_child_slot(j) * e);
            downhi(parent, b, g, m, children + high_child_slot(j) * e);
        }
    }
}

void wpsynthesis(double* x, int n, int D, const double* g, const double* h, int m,
                 const double* table, double* scratch) {
    if (D <= 0) {
        copydouble(table, x, n);
        return;
    }
    double* high = section(scratch, n, kHigh);
    double* spare = section(scratch, n, kLevel);
    const double* children = column(table, n, D);
    for (int k = D - 1; k >= 0; --k) {
        const int b = n >> k;
        const int e = b / 2;
        const int parents = 1 << k;
        const double* own = column(table, n, k);
        double* next = level_target(x, spare, k);
        for (int j = 0; j < parents; ++j) {
            const int start = j * b;
            merge_parent(own + start, children + low_child_slot(j) * e, children + high_child_slot(j) * e, e, g, h,
                         m, high, next + start);
        }
        children = next;
    }
}

}  // namespace packets
