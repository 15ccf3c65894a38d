// Orthonormal fast Hartley transform of 2^m values, split radix, decimation in frequency:
//   X[k] = n^(-1/2) sum_j x[j] (cos(2 pi j k / n) + sin(2 pi j k / n)),
// in place, natural order in and out. The result is fixed to the bit: stored results
// depend on the exact constants, the accumulated twiddle angles and the order of every
// operation.
//
// Table area. The twiddle tables live in a caller-owned array t that persists between
// calls: t[0] is the key, the length the tables were built for (as a double); the tables
// are rebuilt when trunc(t[0]) differs from n and trusted as they stand otherwise, so a
// caller transforming many signals of one length pays for the sines and cosines once.
// For n <= 4 the area is neither read nor written; for n >= 8 it must hold
// hartley_table_size(m) doubles (n = 8 uses t[0] alone).
#pragma once

namespace trig {

// 0 <= m <= 30.
void hartley(double* x, int m, double* t);

// The same transform, to the bit, for a caller that can lend n doubles of room (overwritten,
// previous contents irrelevant, not overlapping x or t): long transforms run faster with it.
void hartley_with_room(double* x, int m, double* t, double* room);

// The same with tables already built (t as build_hartley_tables leaves it), never written;
// room may be null.
void hartley_with_tables(double* x, int m, const double* t, double* room);

// Builds the tables for n = 2^m into t (n >= 8; nothing for shorter lengths), key included.
void build_hartley_tables(double* t, int m);

// Doubles of table area the engine uses for n = 2^m: n/2 - 3 from n = 8 on, else 0.
inline long hartley_table_size(int m) { return m >= 3 ? (1L << m) / 2 - 3 : 0; }

// True when a table area keyed by `key` holds tables for length n: trunc(key) == n.
// Keys that do not fit an int (NaN included) never match.
inline bool table_key_matches(double key, int n) {
    return key > -2147483649.0 && key < 2147483648.0 && static_cast<int>(key) == n;
}

}  // namespace trig
