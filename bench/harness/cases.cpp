/*
 * Builds the list of benchmark cases: for each transform and size, a name, the plug-in it belongs
 * to, a flag for the quick selection and a setup function. Building the list runs no transform;
 * the setup does its work only when called, and returns a Prepared holding inputs, output and
 * scratch areas, the plug-in calls and a kernel closure. The closure keeps raw pointers into that
 * Prepared's memory, so it may run only while that memory lives. Next to the kernel the setup
 * records where the results lie, the bytes of one streaming pass and, where the definition gives
 * one, an operation count. Scratch areas end in guard values that can be checked after a run.
 */
#include "bench/harness/cases.h"

#include <cmath>
#include <cstring>
#include <random>

#include "bench/harness/fftw_peers.h"
#include "kernels/cosine_packets/local_cosine.h"
#include "kernels/packets/packets.h"
#include "kernels/periodic/filters.h"
#include "kernels/periodic/transforms.h"
#include "kernels/pyramids/average.h"
#include "kernels/pyramids/median.h"
#include "kernels/stationary/stationary.h"
#include "kernels/symmetric/filters.h"
#include "kernels/symmetric/transforms.h"
#include "kernels/trig/dct.h"
#include "kernels/trig/dct4.h"
#include "tests/support/biorthogonal.h"

namespace harness {

namespace {

constexpr size_t kGuard = 64;  // doubles after every kernel scratch
// Finite on purpose: guards_intact compares with !=, and a NaN would differ from itself even in an
// untouched slot.
constexpr double kGuardValue = -1.0e300;

using Vec = std::vector<double>;

// Eight-tap Daubechies low-pass filter (PyWavelets' db4, time-reversed as our convention has it).
const Vec kDaubechies8 = {0.2303778133088964,  0.7148465705529154, 0.6308807679298587, -0.0279837694168599,
                          -0.1870348117190931, 0.0308413818355607, 0.0328830116668852, -0.0105974017850690};
// Two equal taps of sqrt(1/2), so their squares sum to 1.
const Vec kHaar = {0.7071067811865476, 0.7071067811865476};

// The seed is fixed, so a given size and seed give the same values on each call. Two inputs of one
// case need different seeds, or they would be identical; the paired expansion case passes 8 for
// its second one.
Vec noise(size_t n, unsigned seed = 7) {
    std::mt19937_64 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Vec v(n);
    for (double& x : v) x = uniform(generator);
    return v;
}

// The first two fields are rows and columns, so a signal of 1024 values becomes 1024 x 1 here and
// a filter of 8 taps becomes 1 x 8 in row.
Input column(const Vec& v) { return {static_cast<long long>(v.size()), 1, v}; }
Input row(const Vec& v) { return {1, static_cast<long long>(v.size()), v}; }
Input matrix(long long rows, long long cols, const Vec& v) { return {rows, cols, v}; }
Input scalar(double v) { return {1, 1, {v}}; }

// The vectors of a setup function end when it returns, while the kernel it leaves behind holds
// only pointers. Data the kernel reads therefore has to be copied into memory obtained from the
// Prepared, which is what this does.
double* copy_into(Prepared& p, const Vec& v) {
    double* d = p.buffer(v.size());
    std::memcpy(d, v.data(), sizeof(double) * v.size());
    return d;
}

// Calls are appended in order and a case may have several: the paired low-pass and high-pass cases
// add two, matching the two steps of their kernel.
void add_call(Prepared& p, const char* plugin, std::vector<Input> inputs) {
    p.calls.push_back(std::make_unique<Call>(plugin, std::move(inputs)));
}

std::string num(long long v) { return std::to_string(v); }

// ---- operation counts of the definitions ------------------------------------------------------
// A multiplication, an addition and a division count one each; a filter tap is a
// multiplication and an addition (the sum starts from 0.0).

// The split-radix Hartley engine: the butterflies as its stages visit them, and the division
// of every value after each stage.
double hartley_flops(int m) {
    const long n = 1L << m;
    // The three smallest sizes are answered before the loops because the loops do not fit them:
    // for n = 4 they would give 7 + 4 + 2 + 4 = 17 instead of 12, and for n = 1 they would count a
    // pair that cannot exist.
    if (n == 1) return 0;
    if (n == 2) return 4;
    if (n == 4) return 12;
    double flops = 0;
    // N2 is the block length of the stage: n at g = 1, halved each time, down to 4 at g = m - 1.
    // At that last stage N4 is 1 and N8 is 0, which is why the terms below are guarded.
    for (int g = 1; g <= m - 1; ++g) {
        const long N2 = n >> (g - 1), N4 = N2 / 4, N8 = N2 / 8;
        // Blocks of a split-radix stage do not lie at one regular spacing: after a run of starts
        // s, s + p, ... the next run begins at 2p - N2 with four times the stride. The new s is
        // computed from the old p, so the order of the two updates matters. For n = 16 and N2 = 4
        // the starts are 0 and 8, then 12, which makes three blocks.
        long blocks = 0;
        for (long s = 0, p = 2 * N2; s < n; s = 2 * p - N2, p *= 4)
            for (long i0 = s; i0 < n; i0 += p) ++blocks;
        // The cost of a block depends on its length alone: N2 = 4 gives 7, N2 = 8 gives 13, and N2
        // = 16 gives 7 + 6 + 26 = 39.
        double per_block = 7;                      // the corner
        if (N4 >= 2) per_block += 6;               // the second corner
        if (N8 >= 2) per_block += 26.0 * (N8 - 1);  // every rotated pair
        // The added n is the division of each value after the stage, whatever the number of
        // blocks.
        flops += blocks * per_block + n;
    }
    // The closing pass over pairs follows the same walk with a block length of 2. For n = 8 the
    // pairs start at 0 and 4, then at 6, so there are three.
    long pairs = 0;
    for (long s = 0, p = 4; s < n; s = 2 * p - 2, p *= 4)
        for (long i0 = s; i0 < n; i0 += p) ++pairs;
    // Two operations a pair and one last division per value. For n = 8 the stages give 13 + 8 and
    // 7 + 8, together 36, and this line adds 6 + 8, for 50 in total. dct_flops(3) then adds 6 for
    // each of 3 rotated pairs and returns 68.
    return flops + 2.0 * pairs + n;
}

// DCT-II/III, DST-II/III: the engine and the rotations of the pairs.
double dct_flops(int m) { return m == 0 ? 0 : hartley_flops(m) + 6.0 * ((1L << (m - 1)) - 1); }

// DCT-IV of n values: the radix-2 FFT of 4n complex values (butterflies and the twiddle
// recurrences), the real-input pass over 8n values and the final scaling.
double dct4_flops(long n) {
    // Computed in double from here on. For n = 1024, nn is 4096 with 12 stages: 245760 for the
    // butterflies, 32768 for the recurrences, 65504 + 2 for the real-input pass and 1024 for the
    // scaling, 345058 in all.
    const double nn = 4.0 * n;
    return 10.0 * (nn / 2) * std::log2(nn) + 8.0 * nn + 32.0 * (2.0 * n - 1) + 2 + n;
}

// Sum of the lengths of the levels of a transform down to level 0: n + n/2 + ... + 2.
double dyadic_levels(long n) { return 2.0 * n - 2; }
// Sum of the areas of the levels of an n x n image transform down to level 0.
double square_levels(long n) { return (4.0 * n * n - 4) / 3; }

// The fold of each block (2m mixed samples, a multiplication pair and an addition each) and
// its DCT-IV, at every level.
double cosine_tree_flops(int n, int D) {
    // The half-width is taken once, for the deepest level D, and then serves each depth: shallower
    // blocks are longer but fold over the same 2m samples.
    const int m = cosine_packets::bell_halfwidth(n, D);
    double flops = 0;
    // Depth d has 2^d blocks of n / 2^d values. The 6m is 2m mixed samples at three operations
    // each.
    for (int d = 0; d <= D; ++d) flops += (1 << d) * (dct4_flops(n >> d) + 6.0 * m);
    return flops;
}
// The DCT-IV of each block, its unfolding (4m products), the additions of the block and its
// spills, and the sum of the levels.
double cosine_rebuild_flops(int n, int D) {
    // As in the tree count, one half-width, that of depth D, is used at each depth.
    const int m = cosine_packets::bell_halfwidth(n, D);
    double flops = 0;
    // The 5m joins the 4m products of the unfolding with m additions for the spills; n >> d is the
    // additions within the block. The final n stands outside the product with the block count, so
    // it is added once per level.
    for (int d = 0; d <= D; ++d) flops += (1 << d) * (dct4_flops(n >> d) + 5.0 * m + (n >> d)) + n;
    return flops;
}

// ---- periodic, one dimension ------------------------------------------------------------------

struct Filters {
    // Neither pointer is owned. Kernels capture this struct by value, which copies the two
    // pointers and the length but not the taps.
    const double* h;
    double* g;
    int m;
};

// Only the high-pass mirror g gets memory in the Prepared; h stays a pointer into the vector
// passed in. That vector must outlive the kernel, which holds for the namespace constants used
// here. A filter held in a local of the setup function has to go through copy_into instead, as the
// symmetric cases do.
Filters periodic_filters(Prepared& p, const Vec& h) {
    double* g = p.buffer(h.size());
    periodic::mirrorfilt(h.data(), g, static_cast<int>(h.size()));
    return {h.data(), g, static_cast<int>(h.size())};
}

// Setup functions and kernels capture by value because they run after the loop variables are gone.
// Memory is obtained inside the setup function, so listing the large sizes costs nothing until one
// of them is prepared.
void periodic_cases(std::vector<Case>& cases) {
    for (int J : {10, 14, 18, 20}) {
        const int n = 1 << J;
        // Picks the smallest and the largest size of the range.
        const bool quick = J == 10 || J == 20;
        const std::string size = " n=2^" + num(J);
        cases.push_back({"CircDecompose" + size + " 8 taps L=0", "CircDecompose", quick, [=] {
                             Prepared p;
                             p.n = n;
                             const Vec x = noise(n);
                             const Filters f = periodic_filters(p, kDaubechies8);
                             const double* in = copy_into(p, x);
                             double *y = p.buffer(n), *s = p.scratch(n);
                             add_call(p, "CircDecompose", {column(x), scalar(0), row(kDaubechies8)});
                             // The 1 is the number of columns; 0 and J are the coarsest and finest
                             // levels, so the transform goes all the way down.
                             p.kernel = [=] { periodic::dpwt(in, n, 1, 0, J, f.g, f.h, f.m, y, s); };
                             p.kernel_results = {{y, n}};
                             p.python = {"wavedec db4 " + num(n) + " " + num(J)};
                             // One read of the signal and one write of the result, 8 bytes a
                             // value. Scratch traffic is left out, here and in the other cases, so
                             // this is the floor of a streaming pass and not the memory really
                             // touched.
                             p.bytes = 16.0 * n;
                             // At each level half the values come from each filter, m taps at two
                             // operations, which gives 2m per value of the level. For n = 1024
                             // that is 16 * 2046 = 32736.
                             p.flops = 2.0 * f.m * dyadic_levels(n);
                             return p;
                         }});
        cases.push_back({"CircRecompose" + size + " 8 taps L=0", "CircRecompose", quick, [=] {
                             Prepared p;
                             p.n = n;
                             const Vec c = noise(n);
                             const Filters f = periodic_filters(p, kDaubechies8);
                             const double* in = copy_into(p, c);
                             double *x = p.buffer(n), *low = p.scratch(n), *high = p.scratch(n);
                             add_call(p, "CircRecompose", {column(c), scalar(0), row(kDaubechies8)});
                             p.kernel = [=] { periodic::idpwt(in, n, 1, 0, J, f.g, f.h, f.m, x, low, high); };
                             p.kernel_results = {{x, n}};
                             p.python = {"waverec db4 " + num(n) + " " + num(J)};
                             p.bytes = 16.0 * n;
                             // The extra 1 is the addition that joins the low and high halves for
                             // each output value: 17 * 2046 = 34782 for n = 1024.
                             p.flops = (2.0 * f.m + 1) * dyadic_levels(n);
                             return p;
                         }});
        // The low-pass and high-pass cases differ only in the plug-in name, the filter and the
        // kernel; both names are string literals, so the captured pointer stays valid.
        for (const bool low : {true, false}) {
            const char* plugin = low ? "LowpassDecimate" : "HighpassDecimate";
            cases.push_back({std::string(plugin) + size + " 8 taps", plugin, quick, [=] {
                                 Prepared p;
                                 p.n = n;
                                 const Vec x = noise(n);
                                 const Filters f = periodic_filters(p, kDaubechies8);
                                 const double* in = copy_into(p, x);
                                 double* y = p.buffer(n / 2);
                                 add_call(p, plugin, {column(x), row(kDaubechies8)});
                                 // The choice is made once, during setup, so that the kernel being
                                 // timed contains the call and no test.
                                 if (low)
                                     p.kernel = [=] { periodic::downlo(in, n, f.h, f.m, y); };
                                 else
                                     p.kernel = [=] { periodic::downhi(in, n, f.g, f.m, y); };
                                 p.kernel_results = {{y, n / 2}};
                                 p.python = {std::string("downcoef ") + (low ? "a" : "d") + " db4 " + num(n)};
                                 p.bytes = 8.0 * (n + n / 2);
                                 // n / 2 outputs of m taps at two operations each come to m * n,
                                 // or 8192 for n = 1024. The leading 1.0 makes the product a
                                 // double.
                                 p.flops = 1.0 * f.m * n;
                                 return p;
                             }});
        }
        for (const bool low : {true, false}) {
            const char* plugin = low ? "LowpassExpand" : "HighpassExpand";
            cases.push_back({std::string(plugin) + size + " 8 taps", plugin, quick, [=] {
                                 Prepared p;
                                 p.n = n;
                                 const Vec c = noise(n);
                                 const Filters f = periodic_filters(p, kDaubechies8);
                                 const double* in = copy_into(p, c);
                                 // Expansion doubles the length, so here n is the number of
                                 // coefficients and the output has 2n values. That is also why the
                                 // byte count below is 24 n: n values read and 2n written.
                                 double* y = p.buffer(2 * static_cast<size_t>(n));
                                 add_call(p, plugin, {column(c), row(kDaubechies8)});
                                 if (low)
                                     p.kernel = [=] { periodic::uplo(in, n, f.h, f.m, y); };
                                 else
                                     p.kernel = [=] { periodic::uphi(in, n, f.g, f.m, y); };
                                 p.kernel_results = {{y, 2 * static_cast<size_t>(n)}};
                                 p.python = {std::string("upcoef ") + (low ? "a" : "d") + " db4 " + num(n)};
                                 p.bytes = 24.0 * n;
                                 // Each of the 2n outputs meets only the taps of one parity, m / 2
                                 // of them at two operations, hence m per output and 2 m n
                                 // together.
                                 p.flops = 2.0 * f.m * n;
                                 return p;
                             }});
        }
    }

    // One level of an 8-tap filter at n = 4096, both halves, as a caller makes it.
    const int n = 4096;
    // One case with two plug-in calls: the plugin field can name only one, so it carries the
    // low-pass name although the high-pass half is run as well.
    cases.push_back({"Lowpass+HighpassDecimate n=4096 8 taps", "LowpassDecimate", true, [=] {
                         Prepared p;
                         p.n = n;
                         const Vec x = noise(n);
                         const Filters f = periodic_filters(p, kDaubechies8);
                         const double* in = copy_into(p, x);
                         double *lo = p.buffer(n / 2), *hi = p.buffer(n / 2);
                         add_call(p, "LowpassDecimate", {column(x), row(kDaubechies8)});
                         add_call(p, "HighpassDecimate", {column(x), row(kDaubechies8)});
                         p.kernel = [=] {
                             periodic::downlo(in, n, f.h, f.m, lo);
                             periodic::downhi(in, n, f.g, f.m, hi);
                         };
                         p.kernel_results = {{lo, n / 2}, {hi, n / 2}};
                         p.python = {"dwt db4 " + num(n)};
                         // The two halves share one input, which is counted once: n values read
                         // and twice n / 2 written.
                         p.bytes = 16.0 * n;
                         p.flops = 2.0 * f.m * n;
                         return p;
                     }});
    cases.push_back({"Lowpass+HighpassExpand n=4096 8 taps", "LowpassExpand", true, [=] {
                         Prepared p;
                         p.n = n;
                         // Here n is the length of the outputs, so each input has n / 2 values.
                         // The second seed keeps the detail half from repeating the approximation
                         // half.
                         const Vec a = noise(n / 2), d = noise(n / 2, 8);
                         const Filters f = periodic_filters(p, kDaubechies8);
                         const double *ia = copy_into(p, a), *id = copy_into(p, d);
                         double *lo = p.buffer(n), *hi = p.buffer(n);
                         add_call(p, "LowpassExpand", {column(a), row(kDaubechies8)});
                         add_call(p, "HighpassExpand", {column(d), row(kDaubechies8)});
                         p.kernel = [=] {
                             periodic::uplo(ia, n / 2, f.h, f.m, lo);
                             periodic::uphi(id, n / 2, f.g, f.m, hi);
                         };
                         p.kernel_results = {{lo, n}, {hi, n}};
                         p.python = {"idwt db4 " + num(n)};
                         p.bytes = 16.0 * n;
                         // Each call expands n / 2 coefficients at 2 m (n / 2) operations, and
                         // there are two of them: 65536 for 8 taps.
                         p.flops = 2.0 * f.m * n;
                         return p;
                     }});
}

// ---- periodic, two dimensions -----------------------------------------------------------------

// Lines of n doubles of kernel scratch for the 2-D transforms: more than they take (a column
// and a strip of rows filtered together).
constexpr size_t kImageLines = 128;

// Both directions share one shape: square images, full depth, and one scratch block counted in
// lines of the side.
void image_cases(std::vector<Case>& cases) {
    for (int J : {5, 7, 9, 10, 11}) {
        const int side = 1 << J;
        // Widened before the multiplication, so the product is formed in size_t and not in int.
        const size_t area = static_cast<size_t>(side) * side;
        const bool quick = J == 5 || J == 11;
        const std::string size = " " + num(side) + "x" + num(side);
        cases.push_back({"CircDecompose2D" + size + " 8 taps L=0", "CircDecompose2D", quick, [=] {
                             Prepared p;
                             p.n = side;  // scratch comes in lines of the side
                             const Vec x = noise(area);
                             const Filters f = periodic_filters(p, kDaubechies8);
                             const double* in = copy_into(p, x);
                             // The scratch grows with the side and not with the area: for a side
                             // of 32 it is 4096 doubles, four times the image, while for 2048 it
                             // is a sixteenth of it.
                             double *y = p.buffer(area), *s = p.scratch(kImageLines * static_cast<size_t>(side));
                             add_call(p, "CircDecompose2D", {matrix(side, side, x), scalar(0), row(kDaubechies8)});
                             p.kernel = [=] { periodic::dpwt2(in, side, side, 0, J, f.g, f.h, f.m, y, s); };
                             p.kernel_results = {{y, area}};
                             p.python = {"wavedec2 db4 " + num(side) + " " + num(J)};
                             p.bytes = 16.0 * area;
                             // Each level is filtered along both directions, at 2m operations per
                             // value each time. For a side of 32 the levels hold 1024 + 256 + 64 +
                             // 16 + 4 = 1364 values, so the count is 32 * 1364 = 43648.
                             p.flops = 4.0 * f.m * square_levels(side);
                             return p;
                         }});
        cases.push_back({"CircRecompose2D" + size + " 8 taps L=0", "CircRecompose2D", quick, [=] {
                             Prepared p;
                             p.n = side;  // scratch comes in lines of the side
                             const Vec c = noise(area);
                             const Filters f = periodic_filters(p, kDaubechies8);
                             const double* in = copy_into(p, c);
                             double *y = p.buffer(area), *s = p.scratch(kImageLines * static_cast<size_t>(side));
                             add_call(p, "CircRecompose2D", {matrix(side, side, c), scalar(0), row(kDaubechies8)});
                             p.kernel = [=] { periodic::idpwt2(in, side, side, 0, J, f.g, f.h, f.m, y, s); };
                             p.kernel_results = {{y, area}};
                             p.python = {"waverec2 db4 " + num(side) + " " + num(J)};
                             p.bytes = 16.0 * area;
                             // Two more operations per value than the analysis: one joining
                             // addition for each of the two directions.
                             p.flops = (4.0 * f.m + 2) * square_levels(side);
                             return p;
                         }});
    }
}

// ---- stationary and packets ---------------------------------------------------------------------

void table_cases(std::vector<Case>& cases) {
    // The stationary and packet transforms keep one column of n values per depth, so tables have D
    // + 1 columns, and memory grows with the depth as well as with n.
    for (int J : {10, 14, 18, 20}) {
        const int n = 1 << J;
        const bool quick = J == 10 || J == 20;
        const std::string size = " n=2^" + num(J);
        // Full depth. At n = 2^20 the table then holds 21 columns, about 22 million doubles.
        const int D = J;
        const size_t table = static_cast<size_t>(n) * (D + 1);
        cases.push_back({"StationaryDecompose" + size + " 8 taps D=" + num(D), "StationaryDecompose", quick, [=] {
                             Prepared p;
                             p.n = n;
                             const Vec x = noise(n);
                             const Filters f = periodic_filters(p, kDaubechies8);
                             const double* in = copy_into(p, x);
                             double *t = p.buffer(table), *s = p.scratch(6 * static_cast<size_t>(n));
                             // This plug-in takes the coarsest level, J - D, which is 0 at full
                             // depth, while the kernel below takes the depth D itself. SubbandTree
                             // differs: its call passes D.
                             add_call(p, "StationaryDecompose", {column(x), scalar(J - D), row(kDaubechies8)});
                             p.kernel = [=] { stationary::tiwt(in, n, D, f.g, f.h, f.m, t, s); };
                             p.kernel_results = {{t, table}};
                             p.python = {"shift_dwt db4 " + num(n) + " " + num(D)};
                             p.bytes = 8.0 * (n + table);
                             // Nothing is decimated, so each level yields 2n values of m taps at
                             // two operations: 4 m n per level, or 327680 for n = 1024 and D = 10.
                             p.flops = 4.0 * f.m * n * D;
                             return p;
                         }});
        cases.push_back({"StationaryRecompose" + size + " 8 taps D=" + num(D), "StationaryRecompose", quick, [=] {
                             Prepared p;
                             p.n = n;
                             // Noise in place of a real decomposition: the table only has to have
                             // the right shape, n rows by D + 1 columns.
                             const Vec t = noise(table);
                             const Filters f = periodic_filters(p, kDaubechies8);
                             const double* in = copy_into(p, t);
                             double *x = p.buffer(n), *s = p.scratch(6 * static_cast<size_t>(n));
                             add_call(p, "StationaryRecompose", {matrix(n, D + 1, t), row(kDaubechies8)});
                             // The synthesis kernels take their output first and the table near
                             // the end, the reverse of the analysis kernels. Swapping the two
                             // would not go unnoticed by the compiler, since in points to const.
                             p.kernel = [=] { stationary::tiwtsynthesis(x, n, D, f.g, f.h, f.m, in, s); };
                             p.kernel_results = {{x, n}};
                             p.python = {"shift_idwt db4 " + num(n) + " " + num(D)};
                             p.bytes = 8.0 * (n + table);
                             p.flops = (4.0 * f.m + 4) * n * D;
                             return p;
                         }});
        cases.push_back({"SubbandTree" + size + " 8 taps D=" + num(D), "SubbandTree", quick, [=] {
                             Prepared p;
                             p.n = n;
                             const Vec x = noise(n);
                             const Filters f = periodic_filters(p, kDaubechies8);
                             const double* in = copy_into(p, x);
                             double *t = p.buffer(table), *s = p.scratch(3 * static_cast<size_t>(n));
                             add_call(p, "SubbandTree", {column(x), scalar(D), row(kDaubechies8)});
                             p.kernel = [=] { packets::wpd(in, n, D, f.g, f.h, f.m, t, s); };
                             p.kernel_results = {{t, table}};
                             p.python = {"packet_dwt db4 " + num(n) + " " + num(D)};
                             p.bytes = 8.0 * (n + table);
                             // A packet level holds n values in total, half of what a stationary
                             // level computes, hence 2m per value and not 4m.
                             p.flops = 2.0 * f.m * n * D;
                             return p;
                         }});
        // The rebuild uses a fixed depth of 4 whatever the size, so its table has 5 columns and
        // needs its own size, apart from the full-depth one above.
        const int depth = 4;
        const size_t small = static_cast<size_t>(n) * (depth + 1);
        cases.push_back({"SubbandRebuild" + size + " 2 taps D=4", "SubbandRebuild", quick, [=] {
                             Prepared p;
                             p.n = n;
                             const Vec t = noise(small);
                             const Filters f = periodic_filters(p, kHaar);
                             const double* in = copy_into(p, t);
                             double *x = p.buffer(n), *s = p.scratch(3 * static_cast<size_t>(n));
                             add_call(p, "SubbandRebuild", {matrix(n, depth + 1, t), row(kHaar)});
                             p.kernel = [=] { packets::wpsynthesis(x, n, depth, f.g, f.h, f.m, in, s); };
                             p.kernel_results = {{x, n}};
                             p.python = {"packet_idwt haar " + num(n) + " " + num(depth)};
                             p.bytes = 8.0 * (n + small);
                             // With two taps this is 6 operations per value and level: 6 * 1024 *
                             // 4 = 24576 for n = 1024.
                             p.flops = (2.0 * f.m + 2) * n * depth;
                             return p;
                         }});
    }
}

// ---- symmetric ------------------------------------------------------------------------------------

void symmetric_cases(std::vector<Case>& cases) {
    for (int J : {10, 14, 18, 20}) {
        const int n = 1 << J;
        const bool quick = J == 10 || J == 20;
        const std::string size = " n=2^" + num(J);
        cases.push_back({"SymmetricDecompose" + size + " 9/7 L=0", "SymmetricDecompose", quick, [=] {
                             Prepared p;
                             p.n = n;
                             // The pair is a local of the setup function, so a filter the kernel
                             // needs is copied into the Prepared, or mirrored into a buffer there.
                             // Pointing into the pair, as the periodic cases point at their
                             // constants, would leave the kernel with dangling pointers.
                             const auto pair = support::nine_seven();
                             const Vec x = noise(n);
                             const double* in = copy_into(p, x);
                             const double* ht = copy_into(p, pair.analysis);
                             const int mt = static_cast<int>(pair.analysis.size());
                             const int m = static_cast<int>(pair.synthesis.size());
                             double* gt = p.buffer(m);
                             // The analysis high-pass is mirrored from the synthesis low-pass, so
                             // it has that filter's length m and not mt.
                             symmetric::mirrorsymmfilt(pair.synthesis.data(), gt, m);
                             double *y = p.buffer(n), *s = p.scratch(n);
                             add_call(p, "SymmetricDecompose",
                                      {column(x), scalar(0), row(pair.analysis), row(pair.synthesis)});
                             p.kernel = [=] { symmetric::dpwt(in, n, 1, 0, J, gt, ht, mt, m, y, s); };
                             p.kernel_results = {{y, n}};
                             p.python = {"wavedec bior4.4 " + num(n) + " " + num(J)};
                             p.bytes = 16.0 * n;
                             // The two filters have different lengths, so their costs are added:
                             // half of a level's values take mt taps and half take m, at two
                             // operations a tap, giving mt + m per value. With 9 and 7 taps that
                             // is 16 * 2046 = 32736 for n = 1024.
                             p.flops = (mt + m) * dyadic_levels(n);
                             return p;
                         }});
        cases.push_back({"SymmetricRecompose" + size + " 9/7 L=0", "SymmetricRecompose", quick, [=] {
                             Prepared p;
                             p.n = n;
                             const auto pair = support::nine_seven();
                             const Vec c = noise(n);
                             const double* in = copy_into(p, c);
                             const double* h = copy_into(p, pair.synthesis);
                             const int mt = static_cast<int>(pair.analysis.size());
                             const int m = static_cast<int>(pair.synthesis.size());
                             double* g = p.buffer(mt);
                             // Crossed the other way from the analysis: the synthesis high-pass
                             // comes from the analysis low-pass and has mt taps. The kernel
                             // receives both lengths, and the buffer for g must be sized with mt.
                             symmetric::mirrorsymmfilt(pair.analysis.data(), g, mt);
                             double *x = p.buffer(n), *low = p.scratch(n), *high = p.scratch(n);
                             add_call(p, "SymmetricRecompose",
                                      {column(c), scalar(0), row(pair.analysis), row(pair.synthesis)});
                             p.kernel = [=] { symmetric::idpwt(in, n, 1, 0, J, g, h, mt, m, x, low, high); };
                             p.kernel_results = {{x, n}};
                             p.python = {"waverec bior4.4 " + num(n) + " " + num(J)};
                             p.bytes = 16.0 * n;
                             p.flops = (mt + m + 1) * dyadic_levels(n);
                             return p;
                         }});
    }
}

// ---- trigonometric ------------------------------------------------------------------------------

void trig_cases(std::vector<Case>& cases) {
    // One row per transform. A null kernel marks the DCT-IV, whose kernel has a different
    // signature and is called by name in the setup below.
    struct Kind {
        const char* plugin;
        Trig trig;
        const char* python;
        void (*kernel)(double*, double*, int, double*);
    };
    // The type of the kernel field selects the overload that takes a signal, a work area, log2 n
    // and a table area.
    const Kind kinds[] = {{"CosineTransform2", Trig::dct2, "dct 2", trig::dct},
                          {"CosineTransform3", Trig::dct3, "dct 3", trig::idct},
                          {"SineTransform2", Trig::dst2, "dst 2", trig::dst},
                          {"SineTransform3", Trig::dst3, "dst 3", trig::idst},
                          {"CosineTransform4", Trig::dct4, "dct 4", nullptr}};
    for (const Kind& k : kinds) {
        for (int J : {10, 14, 18, 20}) {
            const int n = 1 << J;
            const bool quick = J == 10 || J == 20;
            // k is a reference, but capturing by value copies the row it refers to, so the cases
            // do not depend on the local array after this function returns.
            cases.push_back({std::string(k.plugin) + " n=2^" + num(J), k.plugin, quick, [=] {
                                 Prepared p;
                                 p.n = n;
                                 const Vec x = noise(n);
                                 const double* in = copy_into(p, x);
                                 add_call(p, k.plugin, {column(x)});
                                 if (k.kernel) {
                                     // The tables stay in their area from one call to the next.
                                     double *signal = p.buffer(n), *work = p.scratch(n);
                                     double* tables = p.scratch(static_cast<size_t>(trig::dct_table_size(J)));
                                     // The pointer is taken out of k so that the inner closure
                                     // holds just what it calls.
                                     const auto kernel = k.kernel;
                                     p.kernel = [=] {
                                         // The kernel leaves its result in signal, so the input
                                         // has to be put back before each run; otherwise a second
                                         // run would transform the output of the first. The copy
                                         // is thus part of the time measured.
                                         std::memcpy(signal, in, sizeof(double) * n);
                                         kernel(signal, work, J, tables);
                                     };
                                     p.kernel_results = {{signal, n}};
                                     p.flops = dct_flops(J);
                                 } else {
                                     // The 8n doubles hold the 4n complex values of the inner FFT.
                                     double *y = p.buffer(n), *w = p.scratch(8 * static_cast<size_t>(n));
                                     p.kernel = [=] { trig::CosineTransform4(in, y, w, n); };
                                     p.kernel_results = {{y, n}};
                                     p.flops = dct4_flops(n);
                                 }
                                 if (have_fftw()) {
                                     // The first comparison run uses the default thread count; the
                                     // function below makes further ones for a requested count.
                                     // Both read the same input area as our kernel, so they too
                                     // need the Prepared's memory to stay alive.
                                     p.native.push_back(fftw_trig(k.trig, n, in));
                                     const Trig trig = k.trig;
                                     p.native_threads = [=](int threads) { return fftw_trig(trig, n, in, threads); };
                                 }
                                 p.python = {std::string(k.python) + " " + num(n)};
                                 p.python_workers = true;
                                 p.bytes = 16.0 * n;
                                 return p;
                             }});
        }
    }
}

// ---- cosine packets -------------------------------------------------------------------------------

void cosine_packet_cases(std::vector<Case>& cases) {
    // The depth is fixed, so tables have 5 columns at each size.
    const int D = 4;
    for (int J : {10, 14, 18, 20}) {
        const int n = 1 << J;
        const bool quick = J == 10 || J == 20;
        const size_t table = static_cast<size_t>(n) * (D + 1);
        const std::string size = " n=2^" + num(J) + " D=" + num(D);
        cases.push_back({"LocalCosineTree" + size, "LocalCosineTree", quick, [=] {
                             Prepared p;
                             p.n = n;
                             const Vec x = noise(n);
                             const double* in = copy_into(p, x);
                             double *T = p.buffer(table), *w = p.scratch(13 * static_cast<size_t>(n));
                             add_call(p, "LocalCosineTree", {column(x), scalar(D), scalar(0)});
                             p.kernel = [=] {
                                 // One scratch block of 13n doubles is cut into five areas: 8n at
                                 // the start, three of n at 8n, 9n and 10n, and the remaining 2n
                                 // from 11n. The offsets and the 13 in the scratch request have to
                                 // change together.
                                 cosine_packets::LocalCosineTree(in, T, w, w + 8L * n, w + 9L * n, w + 10L * n,
                                                                 w + 11L * n, D, n);
                             };
                             p.kernel_results = {{T, table}};
                             if (have_fftw()) {
                                 p.native.push_back(fftw_local_cosine_tree(n, D, in));
                                 p.native_threads = [=](int threads) { return fftw_local_cosine_tree(n, D, in, threads); };
                             }
                             p.python = {"lct_tree " + num(n) + " " + num(D)};
                             p.python_workers = true;
                             p.bytes = 8.0 * (n + table);
                             p.flops = cosine_tree_flops(n, D);
                             return p;
                         }});
        cases.push_back({"LocalCosineRebuild" + size, "LocalCosineRebuild", quick, [=] {
                             Prepared p;
                             p.n = n;
                             const Vec t = noise(table);
                             const double* in = copy_into(p, t);
                             double *x = p.buffer(n), *s = p.scratch(14 * static_cast<size_t>(n));
                             add_call(p, "LocalCosineRebuild", {matrix(n, D + 1, t)});
                             p.kernel = [=] {
                                 // Seven areas start n doubles apart in a block of 14n. The first
                                 // six have n each up to the next one, and the last, starting at
                                 // 6n, has the remaining 8n.
                                 double* c[7];
                                 for (int i = 0; i < 7; ++i) c[i] = s + static_cast<long>(i) * n;
                                 cosine_packets::cpsynthesis(in, n, D, x, c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
                             };
                             p.kernel_results = {{x, n}};
                             // Without FFTW the case still runs; it just has no native comparison.
                             if (have_fftw()) {
                                 p.native.push_back(fftw_local_cosine_rebuild(n, D, in));
                                 p.native_threads = [=](int threads) {
                                     return fftw_local_cosine_rebuild(n, D, in, threads);
                                 };
                             }
                             p.python = {"lct_rebuild " + num(n) + " " + num(D)};
                             p.python_workers = true;
                             p.bytes = 8.0 * (n + table);
                             p.flops = cosine_rebuild_flops(n, D);
                             return p;
                         }});
    }
}

// ---- pyramids and refinement --------------------------------------------------------------------
// No multiply-add count is defined for these (medians, comparisons, square roots): their
// floor is the streaming pass.

void pyramid_cases(std::vector<Case>& cases) {
    // Sizes are powers of three, from 2187 to 1594323.
    for (int J = 7; J <= 13; ++J) {
        const int n = pyramids::pow3(J);
        // Unlike the other groups, the quick selection stops short of the largest size: it takes
        // 3^7 and 3^12, not 3^13.
        const bool quick = J == 7 || J == 12;
        const std::string size = " n=3^" + num(J);
        // The coefficient area is twice the signal length, so the decomposition moves n + 2n
        // values, 52488 bytes for n = 2187.
        const size_t wc = 2 * static_cast<size_t>(n);
        for (const bool median : {false, true}) {
            const char* forward = median ? "BlockMedianDecompose" : "BlockMeanDecompose";
            const char* inverse = median ? "BlockMedianRecompose" : "BlockMeanRecompose";
            cases.push_back({std::string(forward) + size + " L=1 D=2", forward, quick, [=] {
                                 Prepared p;
                                 p.n = n;
                                 const Vec x = noise(n);
                                 const double* in = copy_into(p, x);
                                 double *sorted = p.scratch(n), *WC = p.buffer(wc);
                                 add_call(p, forward, {column(x), scalar(1), scalar(2)});
                                 // The median kernel is given a copy, renewed before each run, so
                                 // the input stays the same from one run to the next. The mean
                                 // kernel reads the input directly and leaves the copy area
                                 // unused.
                                 if (median) {
                                     p.kernel = [=] {
                                         std::memcpy(sorted, in, sizeof(double) * n);
                                         pyramids::fwtmed(sorted, 1, 2, WC, n, J);
                                     };
                                 } else {
                                     p.kernel = [=] { pyramids::fwtave(in, 1, 2, WC, n, J); };
                                 }
                                 p.kernel_results = {{WC, wc}};
                                 p.bytes = 8.0 * (n + wc);
                                 return p;
                             }});
            cases.push_back({std::string(inverse) + size + " L=1 D=2", inverse, quick, [=] {
                                 Prepared p;
                                 p.n = n;
                                 // The coefficients of a signal, as a caller would rebuild them.
                                 Vec x = noise(n), coefficients(wc, 0.0);
                                 // The forward transform runs once during setup, outside the
                                 // kernel. It may work on x directly, since x is not used again,
                                 // and slots it does not write keep their initial 0.0.
                                 if (median)
                                     pyramids::fwtmed(x.data(), 1, 2, coefficients.data(), n, J);
                                 else
                                     pyramids::fwtave(x.data(), 1, 2, coefficients.data(), n, J);
                                 const double* in = copy_into(p, coefficients);
                                 double* y = p.buffer(n);
                                 // Coefficients are passed as a row, where the signal of the
                                 // forward call is a column.
                                 add_call(p, inverse, {row(coefficients), scalar(1), scalar(2)});
                                 if (median)
                                     p.kernel = [=] { pyramids::iwtmed(in, 1, 2, y, n, J); };
                                 else
                                     p.kernel = [=] { pyramids::iwtave(in, 1, 2, y, n, J); };
                                 p.kernel_results = {{y, n}};
                                 p.bytes = 8.0 * (n + wc);
                                 return p;
                             }});
        }
        for (const bool median : {true, false}) {
            const char* plugin = median ? "NonlinearSubdivide" : "LinearSubdivide";
            cases.push_back({std::string(plugin) + size + " D=2", plugin, quick, [=] {
                                 Prepared p;
                                 p.n = n;
                                 const Vec v = noise(n);
                                 const double* in = copy_into(p, v);
                                 // The output area is three times the input, so with n values read
                                 // the pass below counts 4n values.
                                 double* f = p.buffer(3 * static_cast<size_t>(n));
                                 add_call(p, plugin, {column(v), scalar(2)});
                                 if (median)
                                     p.kernel = [=] { pyramids::NonlinearSubdivide(in, f, n, 2); };
                                 else
                                     p.kernel = [=] { pyramids::LinearSubdivide(in, f, n, 2); };
                                 p.kernel_results = {{f, 3 * static_cast<size_t>(n)}};
                                 p.bytes = 8.0 * 4 * n;
                                 return p;
                             }});
        }
    }
}

}  // namespace

// Hands out more than was asked for: twice the count plus 4096 doubles, with the guard behind
// that. A request for 1024 gives 6144 usable doubles and guards at 6144 to 6207, so an overrun
// shows up only once it passes the extra room, not as soon as it passes the count.
double* Prepared::scratch(size_t count) {
    const size_t usable = 2 * count + 4096;
    double* d = buffer(usable + kGuard);
    for (size_t i = 0; i < kGuard; ++i) d[usable + i] = kGuardValue;
    // Keeps a plain pointer into the buffer, so the guards can be checked only while the buffer
    // exists.
    guards.push_back({d + usable, kGuard});
    return d;
}

// Looks at scratch areas only: blocks taken directly from buffer, such as inputs and outputs,
// carry no guard, and writes before the start of a block are not seen. With no scratch at all the
// answer is true.
bool Prepared::guards_intact() const {
    for (const auto& [at, count] : guards)
        for (size_t i = 0; i < count; ++i)
            if (at[i] != kGuardValue) return false;
    return true;
}

// Returns the groups in a fixed order, and within a group in the order of its loops, so the list
// is the same on each call. A new group has to be added here to appear in it.
std::vector<Case> all_cases() {
    std::vector<Case> cases;
    periodic_cases(cases);
    image_cases(cases);
    table_cases(cases);
    symmetric_cases(cases);
    trig_cases(cases);
    cosine_packet_cases(cases);
    pyramid_cases(cases);
    return cases;
}

}  // namespace harness
