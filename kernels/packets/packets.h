// The wavelet packet table and the synthesis from it.
//
// Packet table: n rows, D + 1 columns, column-major; column d holds the 2^d packets of
// level d, n / 2^d coefficients each, in sequency order. The children of the packet in
// slot j sit in slots 2j and 2j + 1; a parent in an even slot puts its low-pass child
// first, a parent in an odd slot its high-pass child, so the path of filters leading to
// slot k is the binary-reflected Gray code of k.
// The high-pass filter g comes before the low-pass filter h in every argument list.
// Tables of 2^21 values or more are made on several threads (kernels/parallel/pool.h), with
// the bits of one thread for any count.
#pragma once

namespace packets {

// Packet table of x (n = 2^J values) to depth 0 <= D <= J; table: n * (D + 1) doubles. The
// scratch is not used (every parent stays in the table) and may be null.
void wpd(const double* x, int n, int D, const double* g, const double* h, int m, double* table,
         double* scratch);

// Rebuilds x (n values) from a packet table of depth 0 <= D <= J: every parent becomes its
// own entries plus the synthesis of its two children as rebuilt so far, so entries of
// every level are added in. The table is only read; scratch: 2n doubles (every other
// rebuilt level, and wrapped copies of the windows at block edges).
void wpsynthesis(double* x, int n, int D, const double* g, const double* h, int m,
                 const double* table, double* scratch);

}  // namespace packets
