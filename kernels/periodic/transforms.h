// Multilevel periodic orthogonal wavelet transforms in one and two dimensions.
//
// Coefficients keep the periodic layout: positions [0, 2^L) hold the coarse values of
// level L, positions [2^j, 2^(j+1)) the details of level j, coarse to fine. In two
// dimensions each level's three detail quadrants sit around the coarse corner.
// The high-pass filter g comes before the low-pass filter h in every argument list.
#pragma once

namespace periodic {

// k signals of n = 2^J values each (one per column) down to level L; scratch: n doubles.
// x and coefficients must not overlap (nor x and coefficients of idpwt).
void dpwt(const double* x, int n, int k, int L, int J, const double* g, const double* h, int m,
          double* coefficients, double* scratch);
// Inverse of dpwt; low and high: n doubles each.
void idpwt(const double* coefficients, int n, int k, int L, int J, const double* g, const double* h, int m,
           double* x, double* low, double* high);

// The same on the machine's threads, the columns split between them: scratch holds `slices`
// slices of n doubles (low and high `slices` slices each), one per range of columns, with
// slices from column_slices(n, k) (1 runs on the caller's thread alone). Long columns, fewer
// than half the threads, go one after another instead, the output range of each long level
// split between the threads (the first slice only). Same bits as above.
void dpwt(const double* x, int n, int k, int L, int J, const double* g, const double* h, int m,
          double* coefficients, double* scratch, int slices);
void idpwt(const double* coefficients, int n, int k, int L, int J, const double* g, const double* h, int m,
           double* x, double* low, double* high, int slices);
// Slices of scratch a call on k columns of n values splits into: 1 below the threshold,
// otherwise at most threads() and k.
int column_slices(int n, int k);
// The shortest single signal whose levels are split between threads (kSplitSignalLength).
// Below it a signal's levels stay in the caller's caches: measured on a many-core machine whose
// cores share their last-level cache in groups, splitting 2^19 and 2^20 samples made the
// transforms slower (each level's halves pass between the groups' caches). For tests: n >= 2^19
// splits shorter signals the same way; 0 returns to the default.
constexpr int kSplitSignalLength = 1 << 22;
void set_split_signal_length(int n);

// destination[k] = source[start + k*stride] for k < count.
void unpackdouble(const double* source, int count, int stride, int start, double* destination);
// destination[start + k*stride] = source[k] for k < count.
void packdouble(const double* source, int count, int stride, int start, double* destination);

// Scratch of the 2-D kernels, in lines of n doubles: the most any pass takes, a column and a
// strip of 32 rows filtered together, one row per vector lane (the passes that go column by
// column take at most 31 lines).
constexpr int kImageScratchLines = 33;

// n x n image (column-major, rows == cols == n = 2^J) down to level L; scratch:
// kImageScratchLines * n doubles.
void dpwt2(const double* image, int rows, int cols, int L, int J, const double* g, const double* h, int m,
           double* coefficients, double* scratch);
// Inverse of dpwt2; scratch: kImageScratchLines * n doubles.
void idpwt2(const double* coefficients, int rows, int cols, int L, int J, const double* g, const double* h, int m,
            double* image, double* scratch);

// The same on the machine's threads: the rows of each row pass and the columns of each column
// pass split between them, levels in order. scratch holds `slices` slices of
// kImageScratchLines * n doubles, one per range, with slices from image_slices(n) (1 runs on
// the caller's thread alone). Same bits as above.
void dpwt2(const double* image, int rows, int cols, int L, int J, const double* g, const double* h, int m,
           double* coefficients, double* scratch, int slices);
void idpwt2(const double* coefficients, int rows, int cols, int L, int J, const double* g, const double* h, int m,
            double* image, double* scratch, int slices);
// Scratch slices a 2-D call on side n splits into: 1 for small images, otherwise at most
// threads(), n / 66 (the scratch stays below half the image) and 64 (ranges of a pass take a
// free slice each while they run).
int image_slices(int n);

}  // namespace periodic
