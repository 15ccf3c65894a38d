// The cosine packet table and the synthesis from it.
//
// Table layout: n rows and D + 1 columns, column-major. Column d holds level d: 2^d blocks
// of n / 2^d coefficients in the time order of the signal (block b on rows b*len ..
// (b+1)*len - 1, covering the same samples), each the DCT-IV of the folded block, lowest
// frequency first. One bell of half-width m = (n / 2^D) / 2 serves every level, and the
// two outer ends of the signal are never folded.
#pragma once

#include "kernels/trig/dct4.h"

namespace cosine_packets {

// m = (n / 2^D) / 2: half a block of the finest level, 0 once D >= log2(n). 0 <= D <= 30.
int bell_halfwidth(int n, int D);

// Writes every column of the n x (D+1) table T and nothing else; levels finer than one
// sample (d > log2(n)) are skipped, their columns left as they were; D = -1 does nothing.
// Work areas: w of 8n doubles (the DCT-IV's), M and P of n (the bell), e of n (the
// virtual neighbour of the two outer blocks), u of n (the folded block).
// n is a power of two, -1 <= D <= 30.
void LocalCosineTree(const double* x, double* T, double* w, double* M, double* P, double* e,
                     double* u, int D, int n);

// out = the sum over the levels D, D-1, .., 0 of each column's synthesis: inverse DCT-IV of
// every block, unfolded with the analysis bell. Work areas: M, P, y, left, right and acc
// of n doubles, w of 8n. n is a power of two, 0 <= D <= log2(n).
void cpsynthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y,
                 double* left, double* right, double* acc, double* w);

// The same two kernels with the DCT-IV tables of every level at hand (trig::keep_dct4_levels
// for the same n and D): w then holds 4n doubles, M and P n/2 each. The same bits.
void LocalCosineTree(const double* x, double* T, double* w, double* M, double* P, double* e,
                     double* u, int D, int n, const trig::Dct4Levels& tables);
void cpsynthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y,
                 double* left, double* right, double* acc, double* w, const trig::Dct4Levels& tables);

// Several threads. A level of many blocks shares its blocks out over the pool, each thread
// with work areas of its own: those of the calls above for the first, `spare` for the others
// (the caller sizes it with the functions below for the thread count it will run with; a
// smaller area, or none, only means fewer threads). A level of a few long blocks takes them one
// after the other, each DCT-IV shared out in itself. The same bits for any number of threads.
struct Spare {
    double* area = nullptr;
    long long doubles = 0;
};

// Doubles of spare area the tree (analysis) and the synthesis use with `threads` threads: 0
// for one thread; below 5n (tree) and 8n (synthesis) always.
// spare_threads(n) is the count to size them for: parallel::threads(), or 1 for signals too
// short to split (without asking).
int spare_threads(int n);
long long tree_spare_doubles(int n, int D, int threads);
long long synthesis_spare_doubles(int n, int D, int threads);

void LocalCosineTree(const double* x, double* T, double* w, double* M, double* P, double* e,
                     double* u, int D, int n, const trig::Dct4Levels& tables, const Spare& spare);
void cpsynthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y,
                 double* left, double* right, double* acc, double* w, const trig::Dct4Levels& tables,
                 const Spare& spare);

}  // namespace cosine_packets
