#include "kernels/parallel/pool.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace parallel {

namespace {

constexpr int kMaxThreads = 256;

// A positive integer with nothing after it but spaces (or, for OMP_NUM_THREADS, a comma
// starting the counts of nested levels); 0 when the text is anything else.
int positive_count(const char* text, bool list) {
    if (text == nullptr) return 0;
    while (*text == ' ') ++text;
    if (*text < '0' || *text > '9') return 0;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    while (*end == ' ') ++end;
    if (errno != 0 || v <= 0 || (*end != '\0' && !(list && *end == ','))) return 0;
    return v > kMaxThreads ? kMaxThreads : static_cast<int>(v);
}

// CPUs granted by a cgroup quota (rounded up), or 0 when there is none.
long long read_number(const char* path, long long* second) {
    std::FILE* f = std::fopen(path, "r");
    if (f == nullptr) return -1;
    char buffer[128] = {0};
    const size_t got = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[got] = '\0';
    if (std::strncmp(buffer, "max", 3) == 0) return 0;
    char* end = nullptr;
    const long long first = std::strtoll(buffer, &end, 10);
    if (second != nullptr) *second = std::strtoll(end, nullptr, 10);
    return first;
}

int cgroup_quota_cpus() {
    long long period = 0;
    // cgroup v2: "quota period" or "max period".
    long long quota = read_number("/sys/fs/cgroup/cpu.max", &period);
    if (quota < 0) {  // cgroup v1
        quota = read_number("/sys/fs/cgroup/cpu/cpu.cfs_quota_us", nullptr);
        period = read_number("/sys/fs/cgroup/cpu/cpu.cfs_period_us", nullptr);
    }
    if (quota <= 0 || period <= 0) return 0;
    const long long cpus = (quota + period - 1) / period;
    return cpus > kMaxThreads ? kMaxThreads : static_cast<int>(cpus);
}

// The quota is read from files, which costs more than a small call's work: it is read again
// only when the last reading is a second old.
int cached_cgroup_quota_cpus() {
    static std::atomic<int> quota{0};
    static std::atomic<long long> read_at{-1};
    const long long now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    const long long last = read_at.load(std::memory_order_acquire);
    if (last < 0 || now - last >= 1000) {
        quota.store(cgroup_quota_cpus(), std::memory_order_relaxed);
        read_at.store(now, std::memory_order_release);
    }
    return quota.load(std::memory_order_relaxed);
}

std::atomic<int> forced{0};
thread_local bool inside_body = false;

// The job being run. Workers read it only between claiming it (under the pool's mutex) and
// reporting back; the caller waits for every report before the job goes away.
struct Job {
    void (*body)(void*, long, long) = nullptr;
    void* context = nullptr;
    long count = 0;
    long piece = 1;
    long pieces = 0;
    std::atomic<long> next{0};
    std::atomic<long> done{0};
};

void work_on(Job& job) {
    inside_body = true;
    for (;;) {
        const long k = job.next.fetch_add(1, std::memory_order_relaxed);
        if (k >= job.pieces) break;
        const long begin = k * job.piece;
        const long end = begin + job.piece < job.count ? begin + job.piece : job.count;
        job.body(job.context, begin, end);
        job.done.fetch_add(1, std::memory_order_acq_rel);
    }
    inside_body = false;
}

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

using Clock = std::chrono::steady_clock;

// How long a worker keeps watching for the next job before it sleeps, and how long a caller
// watches for the last pieces before it sleeps. The levels of a transform come one after
// another a few microseconds apart: a worker that is still awake takes the next one at once,
// where waking a sleeping thread costs tens of microseconds each.
constexpr auto kWorkerSpin = std::chrono::microseconds(300);
constexpr auto kCallerSpin = std::chrono::microseconds(2000);

// Workers watch for a new job for a short while, then sleep until one is posted; they take
// pieces until none is left, report, and watch again.
class Pool {
public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_.store(true, std::memory_order_release);
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    std::mutex& caller() { return caller_; }

    // Runs the job on the caller and up to `helpers` workers; the caller holds caller().
    void execute(Job& job, int helpers) {
        while (static_cast<int>(workers_.size()) < helpers) {
            try {
                workers_.emplace_back([this] { serve(); });
            } catch (...) {  // no more threads to be had: the ones there are do the work
                break;
            }
        }
        bool sleepers = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            wanted_ = helpers;
            generation_.fetch_add(1, std::memory_order_release);
            sleepers = sleeping_ > 0;
        }
        if (sleepers) wake_.notify_all();
        work_on(job);
        // Wait until every piece is done and no worker still holds the job: watching first,
        // then asleep.
        const auto finished = [&] {
            return job.done.load(std::memory_order_acquire) == job.pieces && busy_.load(std::memory_order_acquire) == 0;
        };
        const auto until = Clock::now() + kCallerSpin;
        for (int i = 0; !finished(); ++i) {
            relax();
            if ((i & 255) == 255 && Clock::now() > until) break;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (!finished()) {
            caller_sleeping_ = true;
            finished_.wait(lock, finished);
            caller_sleeping_ = false;
        }
        job_ = nullptr;
    }

private:
    void serve() {
        unsigned long seen = 0;
        for (;;) {
            // Watch for a job without the lock for a while.
            const auto until = Clock::now() + kWorkerSpin;
            for (int i = 0; generation_.load(std::memory_order_acquire) == seen &&
                            !stopping_.load(std::memory_order_acquire);
                 ++i) {
                relax();
                if ((i & 255) == 255 && Clock::now() > until) break;
            }
            std::unique_lock<std::mutex> lock(mutex_);
            const auto posted = [&] {
                return stopping_.load(std::memory_order_relaxed) ||
                       (generation_.load(std::memory_order_relaxed) != seen && job_ != nullptr && wanted_ > 0);
            };
            if (!posted()) {
                // Nothing for this worker: the job it saw (if any) is taken or over.
                seen = generation_.load(std::memory_order_relaxed);
                ++sleeping_;
                wake_.wait(lock, [&] {
                    return stopping_.load(std::memory_order_relaxed) ||
                           (generation_.load(std::memory_order_relaxed) != seen && job_ != nullptr && wanted_ > 0);
                });
                --sleeping_;
            }
            if (stopping_.load(std::memory_order_relaxed)) return;
            seen = generation_.load(std::memory_order_relaxed);
            --wanted_;
            Job* job = job_;
            busy_.fetch_add(1, std::memory_order_relaxed);
            lock.unlock();
            work_on(*job);
            lock.lock();
            busy_.fetch_sub(1, std::memory_order_release);
            if (caller_sleeping_) finished_.notify_all();
        }
    }

    std::mutex caller_;  // one caller's job at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> workers_;
    Job* job_ = nullptr;         // under mutex_
    int wanted_ = 0;             // under mutex_
    int sleeping_ = 0;           // under mutex_
    bool caller_sleeping_ = false;  // under mutex_
    std::atomic<int> busy_{0};   // changed under mutex_, watched without it
    std::atomic<unsigned long> generation_{0};  // changed under mutex_, watched without it
    std::atomic<bool> stopping_{false};
};

// The pool is made on first need and destroyed with the plug-in. A child process made by fork
// has none of the parent's threads: it forgets the parent's pool (without touching it) and
// makes its own when it needs one.
std::mutex pool_mutex;
Pool* the_pool = nullptr;
struct PoolOwner {
    ~PoolOwner() {
        delete the_pool;
        the_pool = nullptr;
    }
} pool_owner;

void forget_pool_in_child() { the_pool = nullptr; }

Pool& pool() {
    static const bool registered = [] {
        pthread_atfork(nullptr, nullptr, forget_pool_in_child);
        return true;
    }();
    (void)registered;
    std::lock_guard<std::mutex> lock(pool_mutex);
    if (the_pool == nullptr) the_pool = new Pool;
    return *the_pool;
}

}  // namespace

int count_from_settings(const char* cascade, const char* omp, int cpus) {
    const int from_cascade = positive_count(cascade, false);
    if (from_cascade > 0) return from_cascade;
    const int from_omp = positive_count(omp, true);
    if (from_omp > 0) return from_omp;
    return cpus > 0 ? cpus : 1;
}

int available_cpus() {
    int cpus = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
    if (cpus <= 0) cpus = static_cast<int>(std::thread::hardware_concurrency());
    if (cpus <= 0) cpus = 1;
    const int quota = cached_cgroup_quota_cpus();
    if (quota > 0 && quota < cpus) cpus = quota;
    return cpus > kMaxThreads ? kMaxThreads : cpus;
}

int threads() {
    const int f = forced.load(std::memory_order_relaxed);
    if (f > 0) return f;
    return count_from_settings(std::getenv("CASCADE_NUM_THREADS"), std::getenv("OMP_NUM_THREADS"), available_cpus());
}

void set_threads(int n) { forced.store(n < 0 ? 0 : (n > kMaxThreads ? kMaxThreads : n), std::memory_order_relaxed); }

void run(long count, long grain, void (*body)(void*, long, long), void* context) {
    if (count <= 0) return;
    if (grain < 1) grain = 1;
    if (count < 2 * grain || inside_body) return body(context, 0, count);
    const int wanted = threads();
    if (wanted <= 1) return body(context, 0, count);
    // A few pieces a thread, so that threads slowed by others on the machine do not hold up
    // the rest; each at least `grain` units.
    long pieces = static_cast<long>(wanted) * 4;
    if (pieces > count / grain) pieces = count / grain;
    Job job;
    job.body = body;
    job.context = context;
    job.count = count;
    job.piece = (count + pieces - 1) / pieces;
    job.pieces = (count + job.piece - 1) / job.piece;
    const int helpers = static_cast<int>(job.pieces < wanted ? job.pieces : wanted) - 1;
    Pool& p = pool();
    std::unique_lock<std::mutex> mine(p.caller(), std::try_to_lock);
    if (!mine.owns_lock()) return body(context, 0, count);  // another caller has the pool
    p.execute(job, helpers);
}

}  // namespace parallel
