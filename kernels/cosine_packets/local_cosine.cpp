#include "kernels/cosine_packets/local_cosine.h"

#include <cstddef>

#include "kernels/cosine_packets/folding.h"
#include "kernels/parallel/pool.h"
#include "kernels/periodic/filters.h"

namespace cosine_packets {

namespace {

// The DCT-IV tables of level d: from the caller's set, or kept between calls, or else built
// into the second half of an 8n work area.
struct LevelTables {
    const trig::Dct4Levels* given;
    double* spare;  // 4n doubles, when nothing is given
    std::shared_ptr<const trig::Dct4Tables> kept;
    trig::Dct4Tables built;

    const trig::Dct4Tables& of_level(int d, int len) {
        if (given) return given->level[d];
        kept = trig::kept_dct4_tables(len);
        if (kept) return *kept;
        built = trig::build_dct4_tables(len, spare);
        return built;
    }
};

// Folds block b of the nb blocks of length len and stores its DCT-IV in coefficients. The
// outer blocks take e as their missing neighbour; a lone block takes it on both sides, in
// zones that do not overlap.
void analyse_block(const double* x, int b, int nb, int len, int m, const double* P, const double* M,
                   double* e, double* u, double* w, const trig::Dct4Tables& tables, double* coefficients) {
    const double* cur = x + static_cast<std::ptrdiff_t>(b) * len;
    const double* prev = e;
    const double* next = e;
    if (b == 0) edgefold(kLeftEnd, x, e, len, m, P, M);
    else prev = cur - len;
    if (b < nb - 1) next = cur + len;
    else edgefold(kRightEnd, cur, e, len, m, P, M);
    fold(cur, prev, next, P, M, m, len, u);
    trig::CosineTransform4(u, coefficients, w, len, tables);
}

// Synthesises one column into acc: every block's own part plus the spills it sends across
// its inner boundaries, with the bell divided out again at the two ends of the signal.
void synthesise_level(const double* column, int nb, int len, int m, const double* P, const double* M,
                      double* y, double* left, double* right, double* acc, double* w,
                      const trig::Dct4Tables& tables) {
    for (int b = 0; b < nb; ++b) {
        const std::ptrdiff_t s = static_cast<std::ptrdiff_t>(b) * len;
        trig::CosineTransform4(column + s, y, w, len, tables);
        unfold(y, w, left, right, len, m, P, M);
        periodic::copyadd(w, acc + s, len);
        if (b > 0) edgeadd(kLeftEnd, left, acc + s - len, len, m);
        else edgeunfold(kLeftEnd, acc, len, m, P);
        if (b < nb - 1) edgeadd(kRightEnd, right, acc + s + len, len, m);
    }
    edgeunfold(kRightEnd, acc + static_cast<std::ptrdiff_t>(nb - 1) * len, len, m, P);
}

// ---- levels shared out over several threads ---------------------------------------------
//
// Below kSplitFrom values a level runs on one thread (measured: the hand-offs cost more).
constexpr long kSplitFrom = 1L << 14;

// The threads a level of nb blocks of len shares its blocks over: 1 when it runs them one after
// the other (one thread, few values, or fewer blocks than half the threads, long enough for
// each DCT-IV to share itself out: measured, a long DCT-IV on T threads runs about T/2 times
// as fast, blocks side by side nearly nb times).
int level_slots(int nb, int len, int threads) {
    if (threads <= 1 || nb < 2 || static_cast<long>(nb) * len < kSplitFrom) return 1;
    if (2 * nb < threads && len >= trig::kDct4ThreadsFrom) return 1;
    return nb < threads ? nb : threads;
}

// Doubles a thread beyond the first needs for a block of len: the DCT-IV's work area and the
// virtual neighbour (analysis); the inverse DCT-IV, its work area and the spills (synthesis).
constexpr long kTreeSlot = 5;
constexpr long kSynthesisSlot = 7;

// The threads of the level that the spare area allows, at most `slots`.
int slots_within(int slots, long per_slot, long long spare, long long fixed) {
    long long fit = per_slot > 0 ? (spare - fixed) / per_slot : 0;
    if (fit < 0) fit = 0;
    return fit + 1 < slots ? static_cast<int>(fit + 1) : slots;
}

// Analysis of the blocks of one level over `slots` threads: thread s folds and transforms the
// blocks [s nb / slots, (s+1) nb / slots), the fold straight into the coefficients and the
// DCT-IV in place there (the same bits as through u), with work areas of its own.
void tree_level_shared(const double* x, double* column, int nb, int len, int m, const double* P, const double* M,
                       double* w, double* e, double* spare, int slots, const trig::Dct4Tables& tables) {
    parallel::for_ranges(slots, 1, [&](long s0, long s1) {
        for (long s = s0; s < s1; ++s) {
            double* ws = s == 0 ? w : spare + (s - 1) * kTreeSlot * len;
            double* es = s == 0 ? e : ws + 4L * len;
            const int b0 = static_cast<int>(s * nb / slots), b1 = static_cast<int>((s + 1) * nb / slots);
            for (int b = b0; b < b1; ++b) {
                double* c = column + static_cast<std::ptrdiff_t>(b) * len;
                analyse_block(x, b, nb, len, m, P, M, es, c, ws, tables, c);
            }
        }
    });
}

// Synthesis of one level over `slots` threads, in two passes. First every block on its own:
// its inverse DCT-IV and unfolding, its own part added to its zeroed region of acc, the bell
// divided out at the two ends of the signal, its spills kept (2m a block at spills). Then every
// block's region takes the spills of its neighbours and is added to out (zeroed first at the
// first level). Each value of acc and out gets the operations of the one-thread order:
// (0 + spill) + own at the start of a block (here (0 + spill) + (0 + own), the same bits: the
// two differ only in the sign of a zero that is added to a non-zero or to +0), (0 + own) +
// spill at its end.
void synthesis_level_shared(const double* column, int nb, int len, int m, const double* P, const double* M,
                            double* y, double* left, double* right, double* acc, double* w, double* spare,
                            int slots, bool first_level, double* out, const trig::Dct4Tables& tables) {
    double* spills = spare + static_cast<long long>(slots - 1) * kSynthesisSlot * len;
    parallel::for_ranges(slots, 1, [&](long s0, long s1) {
        for (long s = s0; s < s1; ++s) {
            double* base = spare + (s - 1) * kSynthesisSlot * len;
            double* ys = s == 0 ? y : base;
            double* ws = s == 0 ? w : base + len;
            double* ls = s == 0 ? left : base + 5L * len;
            double* rs = s == 0 ? right : base + 6L * len;
            const int b0 = static_cast<int>(s * nb / slots), b1 = static_cast<int>((s + 1) * nb / slots);
            for (int b = b0; b < b1; ++b) {
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(b) * len;
                trig::CosineTransform4(column + at, ys, ws, len, tables);
                unfold(ys, ws, ls, rs, len, m, P, M);
                fillzeros(acc + at, len);
                periodic::copyadd(ws, acc + at, len);
                if (b == 0) edgeunfold(kLeftEnd, acc, len, m, P);
                if (b == nb - 1) edgeunfold(kRightEnd, acc + at, len, m, P);
                double* kept = spills + 2L * m * b;
                for (int i = 0; i < m; ++i) {
                    kept[i] = ls[len - m + i];  // into the end of block b - 1
                    kept[m + i] = rs[i];        // into the start of block b + 1
                }
            }
        }
    });
    parallel::for_ranges(slots, 1, [&](long s0, long s1) {
        const int b0 = static_cast<int>(s0 * nb / slots), b1 = static_cast<int>(s1 * nb / slots);
        for (int b = b0; b < b1; ++b) {
            double* region = acc + static_cast<std::ptrdiff_t>(b) * len;
            if (b > 0) {
                const double* from = spills + 2L * m * (b - 1) + m;
                for (int i = 0; i < m; ++i) region[i] = (0.0 + from[i]) + region[i];
            }
            if (b < nb - 1) {
                const double* from = spills + 2L * m * (b + 1);
                for (int i = 0; i < m; ++i) region[len - m + i] = region[len - m + i] + from[i];
            }
            double* o = out + static_cast<std::ptrdiff_t>(b) * len;
            if (first_level) fillzeros(o, len);
            periodic::copyadd(region, o, len);
        }
    });
}

void tree(const double* x, double* T, double* w, double* M, double* P, double* e, double* u, int D, int n,
          LevelTables tables, const Spare& spare = {}) {
    if (D < 0) return;  // a table of no columns
    const int m = bell_halfwidth(n, D);
    makebell(m, P, M);
    const int threads = spare.doubles > 0 ? parallel::threads() : 1;
    for (int d = D; d >= 0; --d) {
        const int nb = 1 << d;
        const int len = n / nb;
        if (len == 0) continue;  // blocks shorter than one sample
        const trig::Dct4Tables& level = tables.of_level(d, len);
        double* column = T + static_cast<std::ptrdiff_t>(d) * n;
        const int slots = slots_within(level_slots(nb, len, threads), kTreeSlot * len, spare.doubles, 0);
        if (slots > 1) {
            tree_level_shared(x, column, nb, len, m, P, M, w, e, spare.area, slots, level);
            continue;
        }
        for (int b = 0; b < nb; ++b)
            analyse_block(x, b, nb, len, m, P, M, e, u, w, level, column + static_cast<std::ptrdiff_t>(b) * len);
    }
}

void synthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y, double* left,
               double* right, double* acc, double* w, LevelTables tables, const Spare& spare = {}) {
    const int m = bell_halfwidth(n, D);
    makebell(m, P, M);
    const int threads = spare.doubles > 0 ? parallel::threads() : 1;
    bool zeroed = false;
    for (int d = D; d >= 0; --d) {
        const int nb = 1 << d;
        const int len = n / nb;
        const trig::Dct4Tables& level = tables.of_level(d, len);
        const double* column = T + static_cast<std::ptrdiff_t>(d) * n;
        const int slots =
            slots_within(level_slots(nb, len, threads), kSynthesisSlot * len, spare.doubles, 2LL * m * nb);
        if (slots > 1) {
            synthesis_level_shared(column, nb, len, m, P, M, y, left, right, acc, w, spare.area, slots,
                                   !zeroed, out, level);
            zeroed = true;
            continue;
        }
        if (!zeroed) fillzeros(out, n);
        zeroed = true;
        fillzeros(acc, n);
        synthesise_level(column, nb, len, m, P, M, y, left, right, acc, w, level);
        periodic::copyadd(acc, out, n);
    }
    if (!zeroed) fillzeros(out, n);
}

}  // namespace

int bell_halfwidth(int n, int D) { return (n >> D) / 2; }

int spare_threads(int n) { return n >= kSplitFrom ? parallel::threads() : 1; }

long long tree_spare_doubles(int n, int D, int threads) {
    long long most = 0;
    for (int d = D; d >= 0; --d) {
        const int nb = 1 << d, len = n >> d;
        if (len == 0) continue;
        const long long need = (level_slots(nb, len, threads) - 1) * kTreeSlot * static_cast<long long>(len);
        if (need > most) most = need;
    }
    return most;
}

long long synthesis_spare_doubles(int n, int D, int threads) {
    const long long m = bell_halfwidth(n, D);
    long long most = 0;
    for (int d = D; d >= 0; --d) {
        const int nb = 1 << d, len = n >> d;
        const int slots = level_slots(nb, len, threads);
        if (slots < 2) continue;
        const long long need = (slots - 1) * kSynthesisSlot * static_cast<long long>(len) + 2 * m * nb;
        if (need > most) most = need;
    }
    return most;
}

void LocalCosineTree(const double* x, double* T, double* w, double* M, double* P, double* e, double* u, int D,
                     int n) {
    tree(x, T, w, M, P, e, u, D, n, {nullptr, w + 4L * n, nullptr, {}});
}

void LocalCosineTree(const double* x, double* T, double* w, double* M, double* P, double* e, double* u, int D,
                     int n, const trig::Dct4Levels& tables) {
    tree(x, T, w, M, P, e, u, D, n, {&tables, nullptr, nullptr, {}});
}

void cpsynthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y, double* left,
                 double* right, double* acc, double* w) {
    synthesis(T, n, D, out, M, P, y, left, right, acc, w, {nullptr, w + 4L * n, nullptr, {}});
}

void cpsynthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y, double* left,
                 double* right, double* acc, double* w, const trig::Dct4Levels& tables) {
    synthesis(T, n, D, out, M, P, y, left, right, acc, w, {&tables, nullptr, nullptr, {}});
}

void LocalCosineTree(const double* x, double* T, double* w, double* M, double* P, double* e, double* u, int D,
                     int n, const trig::Dct4Levels& tables, const Spare& spare) {
    tree(x, T, w, M, P, e, u, D, n, {&tables, nullptr, nullptr, {}}, spare);
}

void cpsynthesis(const double* T, int n, int D, double* out, double* M, double* P, double* y, double* left,
                 double* right, double* acc, double* w, const trig::Dct4Levels& tables, const Spare& spare) {
    synthesis(T, n, D, out, M, P, y, left, right, acc, w, {&tables, nullptr, nullptr, {}}, spare);
}

}  // namespace cosine_packets
