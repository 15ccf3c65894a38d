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

// The job being run, on its caller's stack. A worker announces itself (Pool::busy_) before it
// reads the pool's pointer to the job, and leaves when it is done with it; the caller clears the
// pointer when the last piece is done and returns only when no worker is left inside, so no
// worker touches a job that is gone.
struct Job {
    void (*body)(void*, long, long) = nullptr;
    void* context = nullptr;
    long count = 0;
    long piece = 1;
    long pieces = 0;
    std::atomic<int> seats{0};  // workers that may still join
    std::atomic<long> next{0};
    std::atomic<long> done{0};
};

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
// where waking a sleeping thread costs tens to hundreds of microseconds (more on a virtual
// machine, whose idle processors the hypervisor has to wake). The hand-off itself takes no
// lock: threads that block on a contended lock sleep, and pay that wake-up again.
constexpr auto kWorkerSpin = std::chrono::microseconds(300);
constexpr auto kCallerSpin = std::chrono::microseconds(2000);

// Workers watch for a new job for a short while, then sleep until one is posted; they take
// pieces until none is left, and watch again.
class Pool {
public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_.store(true);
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
        job.seats.store(helpers, std::memory_order_relaxed);
        job_.store(&job);
        generation_.fetch_add(1);
        if (sleeping_.load() > 0) {
            { std::lock_guard<std::mutex> lock(mutex_); }
            wake_.notify_all();
        }
        work_on(job);
        // Every piece done: watching first, then asleep until the last one reports.
        const auto all_done = [&] { return job.done.load() == job.pieces; };
        const auto until = Clock::now() + kCallerSpin;
        for (int i = 0; !all_done(); ++i) {
            relax();
            if ((i & 255) == 255 && Clock::now() > until) {
                std::unique_lock<std::mutex> lock(mutex_);
                caller_sleeping_.store(true);
                finished_.wait(lock, all_done);
                caller_sleeping_.store(false);
                break;
            }
        }
        // No worker may join from now on; wait for those inside to leave.
        job_.store(nullptr);
        for (int i = 0; busy_.load() != 0; ++i) {
            if (i < 4096) relax();
            else std::this_thread::yield();
        }
    }

private:
    void work_on(Job& job) {
        inside_body = true;
        for (;;) {
            const long k = job.next.fetch_add(1, std::memory_order_relaxed);
            if (k >= job.pieces) break;
            const long begin = k * job.piece;
            const long end = begin + job.piece < job.count ? begin + job.piece : job.count;
            job.body(job.context, begin, end);
            if (job.done.fetch_add(1) + 1 == job.pieces && caller_sleeping_.load()) {
                { std::lock_guard<std::mutex> lock(mutex_); }
                finished_.notify_all();
            }
        }
        inside_body = false;
    }

    void serve() {
        unsigned long seen = 0;
        for (;;) {
            // Watch for a job for a while, then sleep until one is posted.
            const auto until = Clock::now() + kWorkerSpin;
            for (int i = 0; generation_.load(std::memory_order_acquire) == seen && !stopping_.load(std::memory_order_relaxed);
                 ++i) {
                relax();
                if ((i & 255) == 255 && Clock::now() > until) {
                    std::unique_lock<std::mutex> lock(mutex_);
                    sleeping_.fetch_add(1);
                    wake_.wait(lock, [&] { return stopping_.load() || generation_.load() != seen; });
                    sleeping_.fetch_sub(1);
                    break;
                }
            }
            if (stopping_.load()) return;
            seen = generation_.load();
            busy_.fetch_add(1);
            Job* job = job_.load();
            if (job != nullptr && job->seats.fetch_sub(1, std::memory_order_relaxed) > 0) work_on(*job);
            busy_.fetch_sub(1);
        }
    }

    std::mutex caller_;  // one caller's job at a time
    std::mutex mutex_;   // for sleeping and waking only
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> workers_;
    std::atomic<Job*> job_{nullptr};
    std::atomic<unsigned long> generation_{0};
    std::atomic<int> busy_{0};      // workers that may be looking at job_'s job
    std::atomic<int> sleeping_{0};  // workers asleep, or about to be
    std::atomic<bool> caller_sleeping_{false};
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
