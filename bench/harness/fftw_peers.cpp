/*
 * Wraps FFTW's real-to-real transforms as in-process peers: each builder copies its input into
 * FFTW-allocated arrays, obtains its plans before returning, and hands back a NativePeer whose run
 * closure executes them and rescales. The builders share one plan cache, so a repeated shape is
 * not planned again. The threads library has to be initialised before wisdom is read or a plan is
 * made. Without CASCADE_HAVE_FFTW the same functions exist and return empty peers.
 */
#include "bench/harness/fftw_peers.h"

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#if defined(CASCADE_HAVE_FFTW)
#include <fftw3.h>
#endif

namespace harness {

#if defined(CASCADE_HAVE_FFTW)

namespace {

// Doubles from FFTW's allocator (aligned as its plans expect), freed with the peer.
struct Arrays {
    // Owns each pointer make returns. The builders keep the struct in a shared_ptr, because a copy
    // would free the same pointers a second time.
    std::vector<double*> all;
    double* make(size_t n, double fill = 0.0) {
        auto* p = static_cast<double*>(fftw_malloc(sizeof(double) * (n ? n : 1)));
        for (size_t i = 0; i < n; ++i) p[i] = fill;
        all.push_back(p);
        return p;
    }
    ~Arrays() {
        for (double* p : all) fftw_free(p);
    }
};

// The threads library is set up once, before any other call into FFTW.
bool threads_ready() {
#if defined(CASCADE_HAVE_FFTW_THREADS)
    static const bool ready = fftw_init_threads() != 0;
    return ready;
#else
    return false;
#endif
}

// One plan per kind, length, batch count and thread count, measured once on arrays of its own
// and then executed on any arrays of the same alignment.
fftw_plan plan(fftw_r2r_kind kind, int n, int howmany, int threads = 1) {
    static std::map<std::tuple<int, int, int, int>, fftw_plan> plans;
    const auto key = std::make_tuple(static_cast<int>(kind), n, howmany, threads);
    const auto found = plans.find(key);
    if (found != plans.end()) return found->second;
#if defined(CASCADE_HAVE_FFTW_THREADS)
    // The planner's thread count is global and stays at whatever was set last, so it is set again
    // before each new plan; a cached plan keeps the count it was made with.
    if (threads_ready()) fftw_plan_with_nthreads(threads);
#endif
    const size_t total = static_cast<size_t>(n) * howmany;
    // FFTW_MEASURE overwrites the arrays it plans on, so scratch takes the place of the caller's
    // data. Because in and out differ here, later executions must be out of place too.
    auto* in = static_cast<double*>(fftw_malloc(sizeof(double) * total));
    auto* out = static_cast<double*>(fftw_malloc(sizeof(double) * total));
    const fftw_plan p =
        fftw_plan_many_r2r(1, &n, howmany, in, nullptr, 1, n, out, nullptr, 1, n, &kind, FFTW_MEASURE);
    fftw_free(in);
    fftw_free(out);
    plans[key] = p;
    return p;
}

fftw_r2r_kind kind_of(Trig t) {
    switch (t) {
        case Trig::dct2: return FFTW_REDFT10;
        case Trig::dct3: return FFTW_REDFT01;
        case Trig::dst2: return FFTW_RODFT10;
        case Trig::dst3: return FFTW_RODFT01;
        default: return FFTW_REDFT11;
    }
}

const char* label_of(Trig t) {
    switch (t) {
        case Trig::dct2: return "FFTW REDFT10";
        case Trig::dct3: return "FFTW REDFT01";
        case Trig::dst2: return "FFTW RODFT10";
        case Trig::dst3: return "FFTW RODFT01";
        default: return "FFTW REDFT11";
    }
}

// The rising and falling bell of half-width m, as the cosine packet plug-ins define it.
void bell(int m, double* P, double* M) {
    for (int i = 0; i < m; ++i) {
        // The angle runs from just above pi/4 to just below pi/2 and M is the matching cosine, so
        // P^2 + M^2 = 1 and each fold is a rotation. With m = 1, P = 0.924 and M = 0.383.
        P[i] = std::sin(((i + 0.5) / m + 1.0) * 3.141592653589793 * 0.25);
        M[i] = std::sqrt(1.0 - P[i] * P[i]);
    }
}

// Half the finest block, so the folds at a block's two ends cannot overlap at any level: n = 1024
// and D = 3 give blocks of 128 and a half-width of 64. The guard keeps the shift below the width
// of int.
int halfwidth(int n, int D) { return D >= 31 ? 0 : (n >> D) / 2; }

}  // namespace

bool have_fftw() { return true; }
bool have_fftw_threads() { return threads_ready(); }
std::string fftw_status() {
    return std::string(fftw_version) + (threads_ready() ? ", with its threads library" : ", without its threads library");
}

void load_fftw_wisdom(const std::string& path) {
    threads_ready();
    fftw_import_wisdom_from_filename(path.c_str());
}
void save_fftw_wisdom(const std::string& path) { fftw_export_wisdom_to_filename(path.c_str()); }

NativePeer fftw_trig(Trig t, int n, const double* x, int threads) {
    if (threads > 1 && !threads_ready()) return {};
    auto arrays = std::make_shared<Arrays>();
    double* in = arrays->make(n);
    double* out = arrays->make(n);
    std::memcpy(in, x, sizeof(double) * n);
    const fftw_plan p = plan(kind_of(t), n, 1, threads);
    // FFTW's sums carry a factor 2, so the orthonormal sqrt(2/n) becomes 1/sqrt(2n). For n = 8 and
    // x all ones, REDFT10 gives out[0] = 16; times 0.25 and sqrt(0.5) that is 2.828, or sqrt(8).
    const double scale = 1.0 / std::sqrt(2.0 * n), half_root2 = std::sqrt(0.5), extra = std::sqrt(2.0) - 1.0;
    NativePeer peer;
    peer.label = label_of(t);
    peer.result = out;
    peer.size = n;
    // The closures below capture raw pointers alone; this shared_ptr keeps the arrays alive, so
    // the peer must outlive any copy of its run.
    peer.hold = arrays;
    // The unnormalised r2r transform, then one pass that scales it to ours; the inverse
    // kinds weight their first (last) input by sqrt(2), which adds a constant (alternating)
    // term to every output.
    switch (t) {
        case Trig::dct2:
            peer.run = [=] {
                fftw_execute_r2r(p, in, out);
                for (int k = 0; k < n; ++k) out[k] *= scale;
                out[0] *= half_root2;
            };
            break;
        case Trig::dst2:
            peer.run = [=] {
                fftw_execute_r2r(p, in, out);
                for (int k = 0; k < n; ++k) out[k] *= scale;
                out[n - 1] *= half_root2;
            };
            break;
        case Trig::dct3:
            peer.run = [=] {
                fftw_execute_r2r(p, in, out);
                // in[0] is read after the transform, and again by the next run: an out-of-place
                // r2r plan leaves its input intact by default. For n = 2 and in = {1, 0}, raw
                // outputs of 1 become 1.414 * 0.5 = 0.707.
                const double c = extra * in[0];
                for (int k = 0; k < n; ++k) out[k] = (out[k] + c) * scale;
            };
            break;
        case Trig::dst3:
            peer.run = [=] {
                fftw_execute_r2r(p, in, out);
                const double c = extra * in[n - 1];
                // The sign starts at plus for index 0 and alternates, so outputs go in pairs; with
                // odd n the last index is even and takes plus c.
                for (int k = 0; k + 1 < n; k += 2) {
                    out[k] = (out[k] + c) * scale;
                    out[k + 1] = (out[k + 1] - c) * scale;
                }
                if (n % 2) out[n - 1] = (out[n - 1] + c) * scale;
            };
            break;
        default:
            peer.run = [=] {
                fftw_execute_r2r(p, in, out);
                for (int k = 0; k < n; ++k) out[k] *= scale;
            };
            break;
    }
    return peer;
}

NativePeer fftw_local_cosine_tree(int n, int D, const double* x, int threads) {
    if (threads > 1 && !threads_ready()) return {};
    auto arrays = std::make_shared<Arrays>();
    double* in = arrays->make(n);
    std::memcpy(in, x, sizeof(double) * n);
    double* u = arrays->make(n);
    // One row of n coefficients per level, depth d starting at d * n. n has to be a multiple of
    // 2^D, or the blocks of n >> d would not tile the signal.
    double* T = arrays->make(static_cast<size_t>(n) * (D + 1));
    const int m = halfwidth(n, D);
    double* P = arrays->make(m);
    double* M = arrays->make(m);
    bell(m, P, M);
    std::vector<fftw_plan> plans;
    for (int d = 0; d <= D; ++d) plans.push_back(plan(FFTW_REDFT11, n >> d, 1 << d, threads));
    NativePeer peer;
    peer.label = "fold + FFTW REDFT11";
    peer.result = T;
    peer.size = static_cast<size_t>(n) * (D + 1);
    peer.hold = arrays;
    peer.run = [=] {
        for (int d = D; d >= 0; --d) {
            const int blocks = 1 << d, len = n >> d;
            // The plain copy lets samples outside the folds pass through. The folds read in, not
            // u, since each side of a boundary needs the other's unfolded values.
            std::memcpy(u, in, sizeof(double) * n);
            for (int b = 0; b < blocks; ++b) {
                const long s = static_cast<long>(b) * len;
                for (int i = 0; i < m; ++i) {
                    // With n = 8 and D = 1 (m = 2), the boundary at 4 pairs samples 3 and 4: u[4]
                    // = P[0]*in[4] + M[0]*in[3], while block 0 sets u[3] = P[0]*in[3] -
                    // M[0]*in[4].
                    if (b > 0) u[s + i] = P[i] * in[s + i] + M[i] * in[s - 1 - i];
                    if (b + 1 < blocks) u[s + len - 1 - i] = P[i] * in[s + len - 1 - i] - M[i] * in[s + len + i];
                }
            }
            double* level = T + static_cast<long>(d) * n;
            fftw_execute_r2r(plans[d], u, level);
            const double scale = 1.0 / std::sqrt(2.0 * len);
            for (int k = 0; k < n; ++k) level[k] *= scale;
        }
    };
    return peer;
}

NativePeer fftw_local_cosine_rebuild(int n, int D, const double* table, int threads) {
    if (threads > 1 && !threads_ready()) return {};
    auto arrays = std::make_shared<Arrays>();
    const size_t total = static_cast<size_t>(n) * (D + 1);
    double* T = arrays->make(total);
    std::memcpy(T, table, sizeof(double) * total);
    double* y = arrays->make(n);
    double* out = arrays->make(n);
    const int m = halfwidth(n, D);
    double* P = arrays->make(m);
    double* M = arrays->make(m);
    bell(m, P, M);
    std::vector<fftw_plan> plans;
    for (int d = 0; d <= D; ++d) plans.push_back(plan(FFTW_REDFT11, n >> d, 1 << d, threads));
    NativePeer peer;
    peer.label = "FFTW REDFT11 + unfold";
    peer.result = out;
    peer.size = n;
    peer.hold = arrays;
    peer.run = [=] {
        // Cleared on each run, because the levels add into it and the closure is called many
        // times.
        std::memset(out, 0, sizeof(double) * n);
        for (int d = D; d >= 0; --d) {
            const int blocks = 1 << d, len = n >> d;
            fftw_execute_r2r(plans[d], T + static_cast<long>(d) * n, y);
            const double scale = 1.0 / std::sqrt(2.0 * len);
            for (int b = 0; b < blocks; ++b) {
                const long s = static_cast<long>(b) * len;
                for (int k = m; k < len - m; ++k) out[s + k] += scale * y[s + k];
                for (int i = 0; i < m; ++i) {
                    const double head = scale * y[s + i], tail = scale * y[s + len - 1 - i];
                    if (b > 0) {
                        // The transpose of the tree's fold: each coefficient spreads over the two
                        // samples it was folded from, and the neighbour adds its own share. Each
                        // level rebuilds the signal by itself, so a full tree table with D = 3
                        // sums to 4 times the signal.
                        out[s + i] += P[i] * head;
                        out[s - 1 - i] += M[i] * head;
                    } else {
                        out[s + i] += head;
                    }
                    if (b + 1 < blocks) {
                        out[s + len - 1 - i] += P[i] * tail;
                        out[s + len + i] -= M[i] * tail;
                    } else {
                        out[s + len - 1 - i] += tail;
                    }
                }
            }
        }
    };
    return peer;
}

#else

bool have_fftw() { return false; }
bool have_fftw_threads() { return false; }
std::string fftw_status() { return "not part of this build (install libfftw3-dev and configure again)"; }
void load_fftw_wisdom(const std::string&) {}
void save_fftw_wisdom(const std::string&) {}
NativePeer fftw_trig(Trig, int, const double*, int) { return {}; }
NativePeer fftw_local_cosine_tree(int, int, const double*, int) { return {}; }
NativePeer fftw_local_cosine_rebuild(int, int, const double*, int) { return {}; }

#endif

}  // namespace harness
