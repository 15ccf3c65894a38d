// The bell and the folding operators of the local cosine transforms.
//
// Around each boundary between two blocks, the m samples on either side are mixed by a
// smooth bell so that blocks transformed one by one still form an orthonormal transform.
// Index i of the bell belongs to the pair of samples at distance i + 0.5 on either side of
// a boundary. The bell half-width always satisfies 2m <= len, so the two bell zones of a
// block never overlap; every loop runs over i = 0 .. m-1 and does nothing for m <= 0.
// Outputs must not overlap the arrays they are computed from.
#pragma once

namespace cosine_packets {

// Values of `which` for the edge operators: the left end of the signal, or (any other
// value) the right end.
constexpr int kLeftEnd = 1;
constexpr int kRightEnd = 2;

// P[i] = sin(((i + 0.5)/m + 1) * pi * 0.25) rises from about 0.7071 toward 1;
// M[i] = sqrt(1 - P[i]^2) falls from about 0.7071 toward 0.
void makebell(int m, double* P, double* M);

// out = cur with its first m samples mixed with the mirrored last m of prev and its last
// m samples mixed, with a minus sign, with the mirrored first m of next.
void fold(const double* cur, const double* prev, const double* next, const double* P,
          const double* M, int m, int len, double* out);

// Fills the bell zone of the virtual neighbour e so that folding block x at that end of
// the signal gives x back (to the rounding of these formulas).
void edgefold(int which, const double* x, double* e, int len, int m, const double* P,
              const double* M);

// Splits y into its own part out (bell-weighted at both ends) and two spills: the last m
// entries of left belong to the end of the previous block, the first m entries of right
// to the start of the next. Entries of the spills outside those zones are not written.
void unfold(const double* y, double* out, double* left, double* right, int len, int m,
            const double* P, const double* M);

// Undoes, in place, the bell weight unfold left on the outer zone of the first (left
// end) or last (right end) block.
void edgeunfold(int which, double* y, int len, int m, const double* P);

// dst += src over the bell zone of that end: the last m entries for the left end (the
// spill into the previous block), the first m for the right end.
void edgeadd(int which, const double* src, double* dst, int len, int m);

void fillzeros(double* x, int n);

}  // namespace cosine_packets
