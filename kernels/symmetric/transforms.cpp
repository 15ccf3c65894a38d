#include "kernels/symmetric/transforms.h"

#include <atomic>
#include <cstddef>

#include "kernels/parallel/pool.h"
#include "kernels/periodic/filters.h"
#include "kernels/symmetric/filters.h"

namespace symmetric {

namespace {

int effective_level(int L, int J) { return L < 0 ? 0 : (L > J ? J : L); }

// Work is split over threads in two ways, both of which leave every output to be computed by
// the one-thread operations in the one-thread order, so the bits never depend on the split.
// A long signal has each level's outputs split into ranges (a level is finished before the
// next starts, since it reads the one before); a matrix of shorter signals has its columns
// shared among threads, each thread with its own line of scratch.
//
// Signals of kFusedSignal values and more have their largest levels fused instead (below);
// split_step serves the filters too long to fuse.
// kRun: outputs of a step per unit of work. A step is split when it has at least
// 2 * kStepGrain runs (2^18 outputs: an analysis step of 2^19 samples, a synthesis step of
// 2^18 coefficient pairs); shorter steps run inline. Measured with bench_symmetric (9/7 pair)
// at 1, 2 and 8 threads: steps alone gain from 2^17 samples on, but whole transforms of 2^17
// and 2^18 samples, whose values one thread keeps in its caches from level to level, get
// slower when their first steps are split; at 2^20 splitting the steps of 2^19 samples and
// up gains, splitting more does not.
constexpr int kRun = 256;
constexpr long kStepGrain = 512;
// Columns shorter than this (whose steps never split) are shared among threads whole instead,
// each thread with a scratch line of its own; a matrix of fewer than 2 * kColumnsGrain values
// runs on one thread (measured with bench_symmetric: 64 columns of 2^10 gain on two threads,
// 16 do not).
constexpr int kLongColumn = 1 << 19;
constexpr long long kColumnsGrain = 1 << 15;

// Calls f(begin, end) for output ranges covering 0 .. count - 1, on several threads when the
// step is long enough.
template <class F>
void split_step(int count, F&& f) {
    const long runs = (static_cast<long>(count) + kRun - 1) / kRun;
    parallel::for_ranges(runs, kStepGrain, [&](long b, long e) {
        const long end = e * kRun < count ? e * kRun : count;
        f(static_cast<int>(b * kRun), static_cast<int>(end));
    });
}

// Splits x (n values) down to level `coarse` into w. Each step reads the running low-pass
// block from where the step before put it and writes its high-pass half straight to its
// place in w; the low-pass halves alternate between the two halves of the scratch, and the
// last one lands in w. So the input is read once and no block is copied: every value is the
// one the copy-then-split-in-place order gives.
// A long signal on several threads has its first levels fused (below): the rest then starts
// from the fused levels' last low-pass block.
void analyse_column(const double* x, double* w, int n, int coarse, int J, const double* gt, const double* ht,
                    int mt, int m, double* scratch);

// ---- a long signal's levels fused, one range of outputs a thread -----------------------------
// The first K levels of a long signal are made in one pass over the pool instead of one pass a
// level: range r of R owns the outputs r U_j .. (r + 1) U_j - 1 of level j (U_j = (n >> j) / R)
// and makes them from level 1 down to level K without waiting for the other ranges. What it
// needs of the low-pass outputs of its neighbours (a few values at each end, more the higher
// the level) it makes again itself: every value it makes is made by the same operations as
// the one-thread path makes it, so the copies equal the neighbours' to the bit. Its low-pass
// outputs of levels 1 .. K - 1 stay in a span of its own in the scratch; only its high-pass
// outputs and its level-K low-pass ones are written where the whole transform puts them.
//
// A span of level j holds the low-pass outputs of the positions A_j .. E_j - 1 (A_j even),
// positions counted past the ends of the level, the value at P being that of P mod (n >> j).
// Level j + 1 is made from it as from a signal of its own length: its outputs whose reads lie
// inside the span are those of the whole level.
//
// The scratch (n doubles) holds R slots of two spans (levels of each parity); the level-K
// low-pass outputs go to its last n >> K values (or to the coefficients when level K is the
// coarsest), and the remaining levels run on one thread from there as before.
// Measured with the 9/7 pair at 1, 2, 4 and 8 threads, calls interleaved: fused, 2^20 samples
// gain on 2 threads and more; 2^18 samples are slower on 2 threads than on 1 (the values stay
// in one thread's caches from level to level), 2^19 about even on 2 and faster on more.
constexpr int kFusedSignal = 1 << 19;  // signals this long or longer are fused
constexpr int kFusedDeepest = 256;     // outputs a range owns at its deepest fused level at least
constexpr int kFusedReach = 64;        // filters reading further than this are not fused

struct Reach {
    int lo;  // an analysis output i reads 2i + lo .. 2i + hi
    int hi;
};

inline long long even_floor(long long a) { return a & ~1LL; }

struct FusedAnalysis {
    int R = 0;       // ranges
    int K = 0;       // fused levels; 0: not fused
    int lead[32];    // O_j - A_j: span positions before the owned outputs
    int span[32];    // E_j - A_j
    long long slot;  // doubles a range's slot holds
    long long odd;   // where its spans of odd levels start in it (those of even levels at 0)
};

// Lengths of the spans of a plan of R ranges and K levels (ranges of level j own U_j outputs).
bool lay_out(FusedAnalysis& f, int n, Reach q, int R, int K) {
    f.R = R;
    f.K = K;
    long long A = 0, E = (n >> K) / R;  // level K: the owned outputs only
    f.lead[K] = 0;
    f.span[K] = static_cast<int>(E);
    long long widest[2] = {0, 0};
    for (int j = K - 1; j >= 1; --j) {
        const long long U = (n >> j) / R;
        long long a = even_floor(2 * A + q.lo), e = 2 * (E - 1) + q.hi + 1;
        if (a > 0) a = 0;
        if (e < 2 * E) e = 2 * E;
        if (e < U) e = U;
        if ((e - a) % 2 != 0) ++e;
        A = a;
        E = e;
        f.lead[j] = static_cast<int>(-a);
        f.span[j] = static_cast<int>(e - a);
        if (f.span[j] > widest[j % 2]) widest[j % 2] = f.span[j];
    }
    f.odd = widest[0];
    f.slot = widest[0] + widest[1];
    return true;
}

// The ranges R of a fused pass (a power of two: up to four a thread, each owning kFusedDeepest
// outputs at least of the deepest level) and the most levels K it could fuse; false when a
// signal of n = 2^J values down to `coarse` on `threads` threads is not fused at all.
bool fused_extent(int n, int coarse, int J, Reach q, int threads, int* R, int* K) {
    if (threads <= 1 || n < kFusedSignal || q.hi - q.lo > kFusedReach) return false;
    *R = 2;
    while (*R < 4 * threads && (n >> 1) / (2 * *R) >= kFusedDeepest) *R *= 2;
    *K = 1;
    while (*K < J - coarse && (n >> (*K + 1)) / *R >= kFusedDeepest) ++*K;
    return true;
}

// The plan for a signal of n = 2^J values down to `coarse` on `threads` threads: K = 0 when the
// levels are not fused.
FusedAnalysis plan_analysis(int n, int coarse, int J, Reach q, int threads) {
    FusedAnalysis f;
    int R = 0, K = 0;
    if (!fused_extent(n, coarse, J, q, threads, &R, &K)) return f;
    for (; K >= 2; --K) {
        lay_out(f, n, q, R, K);
        const long long room = K == J - coarse ? n : n - (n >> K);
        if (f.slot * R <= room) return f;
    }
    f.K = 0;
    return f;
}

// Low-pass outputs P0 .. P1 - 1 of level 1 (positions past the ends wrapped) into dst.
void wrapped_lows(const double* x, int n, const double* ht, int mt, const double* gt, int m, long long P0,
                  long long P1, double* dst) {
    const long long half = n / 2;
    for (long long P = P0; P < P1;) {
        long long g = P % half;
        if (g < 0) g += half;
        const long long run = P1 - P < half - g ? P1 - P : half - g;
        analysis_outputs_at(x, n, ht, mt, gt, m, dst + (P - P0), nullptr, static_cast<int>(g),
                            static_cast<int>(g + run));
        P += run;
    }
}

// Range r of a fused plan: levels 1 .. K of its outputs. deep: where the level-K lows go.
void fused_range(const FusedAnalysis& f, int r, const double* x, double* w, int n, const double* gt,
                 const double* ht, int mt, int m, double* scratch, double* deep) {
    double* slot = scratch + static_cast<std::ptrdiff_t>(r) * f.slot;
    const double* in = nullptr;  // the span of level j - 1
    long long A_in = 0;
    for (int j = 1; j <= f.K; ++j) {
        const long long U = (n >> j) / f.R, O = r * U, F = O + U;
        const long long A = O - f.lead[j], E = A + f.span[j];
        double* span = j == f.K ? nullptr : slot + (j % 2 ? f.odd : 0);
        double* own = j == f.K ? deep + O : span + f.lead[j];  // where the owned lows go
        double* high = w + (n >> j) + O;
        if (j == 1) {
            analysis_outputs_at(x, n, ht, mt, gt, m, own, high, static_cast<int>(O), static_cast<int>(F));
            if (span) {
                wrapped_lows(x, n, ht, mt, gt, m, A, O, span);
                wrapped_lows(x, n, ht, mt, gt, m, F, E, own + U);
            }
        } else {
            const int len = static_cast<int>(f.span[j - 1]);
            const long long base = A_in / 2;  // local output i is position base + i
            analysis_outputs_at(in, len, ht, mt, gt, m, own, high, static_cast<int>(O - base),
                                static_cast<int>(F - base));
            if (span) {
                analysis_outputs_at(in, len, ht, mt, gt, m, span, nullptr, static_cast<int>(A - base),
                                    static_cast<int>(O - base));
                analysis_outputs_at(in, len, ht, mt, gt, m, own + U, nullptr, static_cast<int>(F - base),
                                    static_cast<int>(E - base));
            }
        }
        in = span;
        A_in = A;
    }
}

Reach analysis_reach(int mt, int m) {
    // low-pass (mt taps): 2i - mt/2 .. 2i - mt/2 + mt - 1; high-pass (m taps): 2i + m/2 + m%2 - (m - 1) .. 2i + m/2 + m%2
    Reach q{0, 0};
    bool any = false;
    auto add = [&](int a, int b) {
        q.lo = any && q.lo < a ? q.lo : a;
        q.hi = any && q.hi > b ? q.hi : b;
        any = true;
    };
    if (mt > 0) add(-(mt / 2), -(mt / 2) + mt - 1);
    if (m > 0) add(m / 2 + m % 2 - (m - 1), m / 2 + m % 2);
    if (!any) return {0, 1 << 30};  // nothing to fuse
    return q;
}

void analyse_column(const double* x, double* w, int n, int coarse, int J, const double* gt, const double* ht,
                    int mt, int m, double* scratch) {
    const double* block = x;
    int len = n;
    int j = J - 1;
    const FusedAnalysis f = plan_analysis(n, coarse, J, analysis_reach(mt, m), n >= kFusedSignal ? parallel::threads() : 1);
    if (f.K > 0) {
        double* deep = f.K == J - coarse ? w : scratch + (n - (n >> f.K));
        parallel::for_ranges(f.R, 1, [&](long b, long e) {
            for (long r = b; r < e; ++r) fused_range(f, static_cast<int>(r), x, w, n, gt, ht, mt, m, scratch, deep);
        });
        block = deep;
        len = n >> f.K;
        j -= f.K;
    }
    for (; j >= coarse; --j) {
        double* low = j == coarse ? w : scratch + (((J - 1 - j) % 2) * (n / 2));
        double* high = w + len / 2;
        split_step(len / 2, [&](int b, int e) { analysis_outputs(block, len, ht, mt, gt, m, low, high, b, e); });
        block = low;
        len /= 2;
    }
}

// ---- the same for the synthesis ---------------------------------------------------------------
// Level s of the last K levels makes n >> (s - 1) values from n >> s coefficient pairs (level 1
// the signal itself). The levels below them run on one thread first, their last block landing
// in the end of v; then levels K .. 2 run fused, range r making the level-2 values of its own
// pairs r V_2 .. (r + 1) V_2 - 1 (V_s = (n >> s) / R) into the spare, which they fill, and
// making again what it needs of its neighbours at the levels below; then level 1 is made from
// the spare, a range of pairs a thread. A span of level s holds the values made from the pairs
// a_s .. e_s - 1 (positions past the ends wrapped); the level above is made from it as from a
// signal of its own, beside the high-pass coefficients of the same positions (read in place, or
// a wrapped copy of them where the span runs past an end). Range r keeps its spans and copies
// in a slot of v of its own (v's own values are made only at level 1, after the fused levels),
// the slots one after the other from v's start, before the block of the levels below.
struct FusedSynthesis {
    int R = 0;
    int K = 0;       // 0: not fused
    int lead[32];    // r V_s - a_s
    int pairs[32];   // e_s - a_s
    long long odd;   // where a range's spans of odd levels start in its slot (even ones at 0)
    long long copy;  // where its wrapped copies of high-pass coefficients go
    long long used;  // doubles of a range's slot
};

inline long long floor_half(long long a) { return a >= 0 ? a / 2 : -((1 - a) / 2); }
inline long long ceil_half(long long a) { return a >= 0 ? (a + 1) / 2 : -((-a) / 2); }

void lay_out(FusedSynthesis& f, int n, Reach q, int R, int K) {
    f.R = R;
    f.K = K;
    long long a = 0, e = (n >> 2) / R;  // level 2: the owned pairs
    f.lead[2] = 0;
    f.pairs[2] = static_cast<int>(e);
    long long widest[2] = {0, 0}, copy = 0;
    for (int s = 3; s <= K; ++s) {
        const long long na = floor_half(a + q.lo), ne = ceil_half(e + q.hi);
        a = na < floor_half(a) ? na : floor_half(a);
        e = ne > ceil_half(e) ? ne : ceil_half(e);
        f.lead[s] = static_cast<int>(-a);
        f.pairs[s] = static_cast<int>(e - a);
        if (2 * (e - a) > widest[s % 2]) widest[s % 2] = 2 * (e - a);
        if (2 * (e - a) > copy) copy = 2 * (e - a);
    }
    f.odd = widest[0];
    f.copy = widest[0] + widest[1];
    f.used = f.copy + copy;
}

FusedSynthesis plan_synthesis(int n, int coarse, int J, Reach q, int threads) {
    FusedSynthesis f;
    int R = 0, K = 0;
    if (!fused_extent(n, coarse, J, q, threads, &R, &K)) return f;
    for (; K >= 2; --K) {
        lay_out(f, n, q, R, K);
        const long long head = K == J - coarse ? 0 : (n >> K);
        if (f.used * R <= n - head) return f;
    }
    f.K = 0;
    return f;
}

// Range r of a fused synthesis: levels K .. 2 of its pairs. head: the block levels K reads.
void fused_synthesis_range(const FusedSynthesis& f, int r, const double* head, const double* w, int n,
                           const double* g, const double* h, int mt, int m, double* v, double* spare) {
    double* slot = v + static_cast<std::ptrdiff_t>(r) * f.used;
    const double* in = nullptr;  // the span of level s + 1, values 2 a_in .. 2 e_in - 1
    long long a_in = 0;
    for (int s = f.K; s >= 2; --s) {
        const long long p = n >> s, a = r * (p / f.R) - f.lead[s], e = a + f.pairs[s];
        double* out = s == 2 ? spare + 2 * a : slot + (s % 2 ? f.odd : 0);
        if (s == f.K) {
            for (long long P = a; P < e;) {  // from the whole block below, wrapping
                long long at = P % p;
                if (at < 0) at += p;
                const long long run = e - P < p - at ? e - P : p - at;
                synthesis_outputs_at(head, w + p, static_cast<int>(p), h, m, g, mt, out + 2 * (P - a),
                                     static_cast<int>(at), static_cast<int>(at + run));
                P += run;
            }
        } else {
            const long long S = 2 * a_in, L = 2 * f.pairs[s + 1];
            const double* d = w + p + S;
            if (S < 0 || S + L > p) {
                double* c = slot + f.copy;
                for (long long i = 0; i < L; ++i) {
                    long long at = (S + i) % p;
                    c[i] = w[p + (at < 0 ? at + p : at)];
                }
                d = c;
            }
            synthesis_outputs_at(in, d, static_cast<int>(L), h, m, g, mt, out, static_cast<int>(a - S),
                                 static_cast<int>(e - S));
        }
        in = out;
        a_in = a;
    }
}

// v grows from the coarse block of w to the whole column, one level at a time: each level
// is uplopbs + uphipbs in one pass, alternating between v and the spare so that the last
// lands in v (the spare holds at most the n/2 values of the level before). A long signal on
// several threads has its last levels fused (above).
void synthesise_column(const double* w, int coarse, int J, const double* g, const double* h, int mt, int m,
                       double* v, double* spare) {
    const double* block = w;
    int len = 1 << coarse;
    const int n = 1 << J;
    int lo = 0, hi = 0;
    synthesis_reach(m, mt, &lo, &hi);
    const FusedSynthesis f = plan_synthesis(n, coarse, J, Reach{lo, hi}, n >= kFusedSignal ? parallel::threads() : 1);
    if (f.K > 0) {
        double* end = v + (n - (n >> f.K));
        for (int j = coarse; j < J - f.K; ++j) {  // the levels below, the last landing in the end of v
            double* next = (J - f.K - 1 - j) % 2 == 0 ? end : spare;
            synthesis_outputs(block, w + len, len, h, m, g, mt, next, 0, len);
            block = next;
            len *= 2;
        }
        parallel::for_ranges(f.R, 1, [&](long b, long e) {
            for (long r = b; r < e; ++r) fused_synthesis_range(f, static_cast<int>(r), block, w, n, g, h, mt, m, v, spare);
        });
        const int V = (n >> 1) / f.R;
        parallel::for_ranges(f.R, 1, [&](long b, long e) {
            synthesis_outputs(spare, w + n / 2, n / 2, h, m, g, mt, v, static_cast<int>(b * V), static_cast<int>(e * V));
        });
        return;
    }
    for (int j = coarse; j < J; ++j) {
        double* next = (J - 1 - j) % 2 == 0 ? v : spare;
        split_step(len, [&](int b, int e) { synthesis_outputs(block, w + len, len, h, m, g, mt, next, b, e); });
        block = next;
        len *= 2;
    }
}

// Whether the columns go to threads whole: short columns, and enough of them.
bool columns_shared(int n, int ncols) {
    return ncols >= 2 && n < kLongColumn && static_cast<long long>(n) * ncols >= 2 * kColumnsGrain;
}

// Runs column(c, line) for c < ncols: on one thread with line 0, or shared among up to
// `lines` threads, each taking the next column not yet taken and using its own line.
template <class F>
void each_column(int n, int ncols, int lines, F&& column) {
    if (!columns_shared(n, ncols)) lines = 1;
    if (lines > ncols) lines = ncols;
    if (lines <= 1) {
        for (int c = 0; c < ncols; ++c) column(c, 0);
        return;
    }
    std::atomic<int> next{0};
    parallel::for_ranges(lines, 1, [&](long b, long e) {
        for (long line = b; line < e; ++line)
            for (int c = next.fetch_add(1, std::memory_order_relaxed); c < ncols;
                 c = next.fetch_add(1, std::memory_order_relaxed))
                column(c, static_cast<int>(line));
    });
}

}  // namespace

int scratch_lines(int n, int ncols) {
    if (!columns_shared(n, ncols)) return 1;
    const int t = parallel::threads();
    return t < ncols ? t : ncols;
}

void dpwt(const double* x, int n, int ncols, int L, int J, const double* gt, const double* ht, int mt, int m,
          double* coefficients, double* scratch, int lines) {
    const int coarse = effective_level(L, J);
    each_column(n, ncols, lines, [&](int c, int line) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(c) * n;
        if (coarse >= J)
            periodic::copydouble(x + offset, coefficients + offset, n);
        else
            analyse_column(x + offset, coefficients + offset, n, coarse, J, gt, ht, mt, m,
                           scratch + static_cast<std::ptrdiff_t>(line) * n);
    });
}

void idpwt(const double* coefficients, int n, int ncols, int L, int J, const double* g, const double* h, int mt,
           int m, double* x, double* low, double* /*high: both halves of a level are summed as they are made*/,
           int lines) {
    const int coarse = effective_level(L, J);
    each_column(n, ncols, lines, [&](int c, int line) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(c) * n;
        if (coarse >= J)
            periodic::copydouble(coefficients + offset, x + offset, n);
        else
            synthesise_column(coefficients + offset, coarse, J, g, h, mt, m, x + offset,
                              low + static_cast<std::ptrdiff_t>(line) * (n / 2));
    });
}

}  // namespace symmetric
