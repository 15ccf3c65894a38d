// cascade_compare: every plug-in timed as a user's call runs it, beside its kernel alone and
// beside its peers, in one run with the batches interleaved, and printed as one table.
//
//   cascade_compare [--quick] [--filter REGEX] [--list] [--markdown] [--rounds N]
//                   [--batch-ms MS] [--plugins DIR] [--python PYTHON] [--peers SCRIPT]
//                   [--no-python] [--wisdom FILE] [--threads [LIST]] [--pin first|none]
//
// For each case, every contender (the plug-in, the kernel alone, each peer) first gets a
// batch size that makes one batch last at least --batch-ms; then the contenders run one batch
// each in turn, round after round (the first to run moves on by one every round), and each
// one's time per call is the median over the rounds. bench/compare.sh runs this with the
// Python peers and pins it to one core.
//
// --threads prints the scaling table instead: the headline case of every plug-in (n = 2^20,
// 2048^2, 3^13) at each thread count of LIST (1,2,4,8,all by default; all = the CPUs this
// process may use), the plug-in's pool set through CASCADE_NUM_THREADS before each of its
// batches (the plug-ins carry their own copy of the pool, so only the environment reaches
// them), beside FFTW planned for the same count and scipy.fft with as many workers. The same
// interleaved rounds and medians, every count of every contender in one rotation.

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <memory>
#include <regex>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/harness/cases.h"
#include "bench/harness/fftw_peers.h"
#include "bench/harness/host.h"
#include "bench/harness/machine.h"
#include "bench/harness/python_peers.h"
#include "kernels/parallel/pool.h"

#ifndef CASCADE_PEERS_SCRIPT
// Used unless the build defines its own path; being relative, it resolves against the working
// directory, and --peers overrides it.
#define CASCADE_PEERS_SCRIPT "bench/harness/peers.py"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using harness::Case;
using harness::Prepared;

struct Options {
    bool quick = false;
    bool list = false;
    bool markdown = false;
    bool python = true;
    int rounds = 0;          // 0: 5, or 3 when quick
    double batch_ms = 0;     // 0: 20, or 10 when quick
    std::string filter;
    std::string plugins;
    std::string python_path = "python3";
    std::string script = CASCADE_PEERS_SCRIPT;
    std::string wisdom;
    bool scaling = false;                 // --threads
    std::string threads = "1,2,4,8,all";  // the counts of the scaling table
    bool threads_given = false;           // a list of one's own (kept whole, beyond `all` too)
    std::string pin = "none";             // --pin: first (the first K CPUs of the mask) or none
};

const char kUsage[] =
    "usage: cascade_compare [--quick] [--filter REGEX] [--list] [--markdown] [--rounds N] [--batch-ms MS]\n"
    "                       [--plugins DIR] [--python PYTHON] [--peers SCRIPT] [--no-python] [--wisdom FILE]\n"
    "                       [--threads [LIST]] [--pin first|none]\n";

// The counts of a --threads list ("1,2,4,8,all"), `all` standing for the given count, repeats dropped.
std::vector<int> thread_counts(const std::string& list, int all) {
    std::vector<int> counts;
    size_t start = 0;
    // The test is <= so that a trailing comma still yields an empty last item, which is then
    // refused: in "1,2," the final start is 4, equal to the length.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string item = list.substr(start, comma - start);
        start = comma + 1;
        int k = all;
        if (item != "all") {
            char* end = nullptr;
            const long v = std::strtol(item.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "4x" leaves *end at 'x' and is
            // refused; a number too large for long saturates and fails the range test. `all` skips
            // these checks.
            if (item.empty() || *end != '\0' || v < 1 || v > 256)
                throw std::runtime_error("--threads takes counts from 1 to 256 and 'all', separated by commas: '" +
                                         list + "'");
            k = static_cast<int>(v);
        }
        // Order is kept and the first occurrence wins: "1,2,4,8,all" with all = 4 gives 1, 2, 4,
        // 8. The order matters later, since the first count is the baseline of the scaling table.
        if (std::find(counts.begin(), counts.end(), k) == counts.end()) counts.push_back(k);
    }
    return counts;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances the loop's own index, so the value is consumed and not parsed as the next
        // option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        // --rounds and --batch-ms are clamped to at least 1 and 0.1, so text that parses as 0
        // still gives a usable setting and the value 0 stays reserved for "not given".
        if (a == "--quick") o.quick = true;
        else if (a == "--list") o.list = true;
        else if (a == "--markdown") o.markdown = true;
        else if (a == "--no-python") o.python = false;
        else if (a == "--filter") o.filter = value();
        else if (a == "--rounds") o.rounds = std::max(1, std::atoi(value().c_str()));
        else if (a == "--batch-ms") o.batch_ms = std::max(0.1, std::atof(value().c_str()));
        else if (a == "--plugins") o.plugins = value();
        else if (a == "--python") o.python_path = value();
        else if (a == "--peers") o.script = value();
        else if (a == "--wisdom") o.wisdom = value();
        else if (a == "--threads") {
            o.scaling = true;
            // The list is optional: a following argument that starts with '-' is left for the next
            // turn of the loop, so "--threads --quick" keeps the default counts.
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                o.threads = argv[++i];
                o.threads_given = true;
            }
        } else if (a == "--pin") {
            o.pin = value();
            if (o.pin != "first" && o.pin != "none") throw std::runtime_error("--pin takes first or none");
        }
        else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            throw std::runtime_error("unknown option " + a);
        }
    }
    if (o.scaling) thread_counts(o.threads, 1);  // a bad list fails here, before anything runs
    // Filled in after the loop, so that --quick has the same effect before or after the other
    // options, and an explicit value wins over it.
    if (o.rounds == 0) o.rounds = o.quick ? 3 : 5;
    if (o.batch_ms == 0) o.batch_ms = o.quick ? 10 : 20;
    return o;
}

// The mex folder beside the folder that holds this program, as for mexrun.
std::string default_plugin_dir() {
    char self[4096];
    // readlink writes no terminator, so one byte is held back for it.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "mex";
    self[length] = '\0';
    std::string dir(self);
    // Two path components go: /work/build/bin/cascade_compare becomes /work/build/bin, then
    // /work/build, and the result is /work/build/mex.
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/mex";
}

// ---- one contender ----------------------------------------------------------------------------

struct Contender {
    Contender(std::string name, std::function<double(long)> run) : label(std::move(name)), batch(std::move(run)) {}
    std::string label;
    // A negative return means that the contender failed; calibrate and rotate test for it and stop
    // running that contender.
    std::function<double(long)> batch;  // seconds for that many calls
    long iterations = 1;
    // Seconds per call, one entry for each round that succeeded.
    std::vector<double> per_call;
    bool failed = false;
    double median() const {
        // NaN stands for "no measurement" throughout the results, and the printing code turns it
        // into a dash or an empty cell. With 5 samples the median is v[2]; with 4 it is the mean
        // of v[1] and v[2].
        if (per_call.empty()) return NAN;
        std::vector<double> v = per_call;
        std::sort(v.begin(), v.end());
        const size_t k = v.size() / 2;
        return v.size() % 2 ? v[k] : 0.5 * (v[k - 1] + v[k]);
    }
};

std::function<double(long)> in_process(std::function<void()> once) {
    // The clock is read once on either side of the loop, not around each call, so its cost is
    // spread over the batch. The callable is copied into the closure, but whatever it points to
    // must be kept alive by the caller.
    return [once](long iterations) {
        const Clock::time_point start = Clock::now();
        for (long i = 0; i < iterations; ++i) once();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
}

// A batch size that makes one batch last at least `target` seconds.
void calibrate(Contender& c, double target) {
    // The first single call also serves as a warm-up, and its failure settles the matter at once.
    double t = c.batch(1);
    if (t < 0) {
        c.failed = true;
        return;
    }
    long iterations = 1;
    while (t < target && iterations < (1L << 30)) {
        // Projects from the latest batch with 5% to spare: one call of 1 ms against a 20 ms target
        // asks for 21 calls. A time of 0 gives no rate, so a huge estimate stands in and the cap
        // bounds it.
        const double estimate = t > 0 ? target / (t / iterations) : 1e9;
        // At least doubling guarantees progress when the estimate falls short, for instance
        // because later calls run faster than the first; the 2^30 cap ends the loop for calls too
        // short to reach the target.
        iterations = std::max(iterations * 2, static_cast<long>(std::ceil(estimate * 1.05)));
        iterations = std::min(iterations, 1L << 30);
        t = c.batch(iterations);
        if (t < 0) {
            c.failed = true;
            return;
        }
    }
    c.iterations = iterations;
}

// Calibrates every contender, then runs o.rounds rounds of one batch each, a round starting one
// contender further on than the one before, and keeps each batch's time per call.
void rotate(std::vector<Contender>& contenders, const Options& o) {
    const double target = o.batch_ms * 1e-3;
    // All calibration is finished before the first round, so no contender's sizing runs fall
    // between the timed batches of another.
    for (Contender& k : contenders) calibrate(k, target);
    for (int r = 0; r < o.rounds; ++r) {
        for (size_t i = 0; i < contenders.size(); ++i) {
            // With three contenders, round 0 runs 0, 1, 2 and round 1 runs 1, 2, 0, so no one
            // contender always follows the same starting state, and slow drift of the machine
            // spreads over all of them.
            Contender& k = contenders[(i + r) % contenders.size()];
            if (k.failed) continue;
            const double t = k.batch(k.iterations);
            if (t < 0) {
                k.failed = true;
                continue;
            }
            k.per_call.push_back(t / static_cast<double>(k.iterations));
        }
    }
}

// ---- results ------------------------------------------------------------------------------------

struct Row {
    std::string name;
    std::string plugin;
    // Decides which case represents its plug-in in the heap table; the largest wins.
    long long n = 0;
    // NaN until measured, so a case that throws still makes a printable row.
    double ours = NAN, kernel = NAN, peer = NAN, floor = NAN;
    std::string peer_label;
    std::vector<std::string> notes;
    // -1 means not measured, which keeps the row out of the heap table.
    long long heap = -1;       // peak bytes of one plug-in call
    double output_bytes = 0;   // of that call's output
};

std::string duration(double s) {
    // NaN is the one value unequal to itself, so this test catches a missing time.
    if (!(s == s)) return "-";
    char text[32];
    const char* unit = "s";
    double v = s;
    if (s < 1e-6) {
        v = s * 1e9;
        unit = "ns";
    } else if (s < 1e-3) {
        v = s * 1e6;
        unit = "us";
    } else if (s < 1) {
        v = s * 1e3;
        unit = "ms";
    }
    // Keeps about three significant digits: 1.234e-5 s prints as 12.3 us, and 4.5e-7 s as 450 ns.
    std::snprintf(text, sizeof text, v >= 100 ? "%.0f %s" : v >= 10 ? "%.1f %s" : "%.2f %s", v, unit);
    return text;
}

std::string fixed(double v, int digits) {
    if (!(v == v)) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

std::string multiple(double v) {
    if (!(v == v)) return "";
    return fixed(v, v >= 10 ? 0 : 1);
}

std::string size_text(double bytes) {
    if (bytes < 1024.0 * 1024.0) return fixed(bytes / 1024.0, 1) + " KiB";
    return fixed(bytes / (1024.0 * 1024.0), 1) + " MiB";
}

double max_magnitude(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

// Why peers were skipped, and how often.
std::map<std::string, int>& skipped() {
    // Shared by all cases of the run and keyed by the reason text, so the same failure over many
    // cases prints as one line with a count.
    static std::map<std::string, int> reasons;
    return reasons;
}

// Runs one case: checks, calibration, the interleaved rounds, the heap of one call.
Row run_case(const Case& c, const Options& o, const harness::Machine& machine, harness::PythonPeers* python) {
    Row row;
    row.name = c.name;
    row.plugin = c.plugin;
    // Has to outlive the contenders, since the plug-in's closure refers to it and the kernel and
    // peers work on buffers it keeps.
    Prepared p = c.prepare();
    row.n = p.n;

    // The plug-ins' outputs through the checked path; then the kernel alone must match them.
    std::vector<embedded::Value> outputs;
    // An exception from here leaves run_case before anything is timed; the caller turns it into a
    // "not measured" row.
    for (const auto& call : p.calls) outputs.push_back(call->checked());
    row.output_bytes = 8.0 * static_cast<double>(outputs[0].re.size());

    // Position carries meaning: the plug-in is 0, the kernel 1, and peers start at 2. The summary
    // at the end of this function reads them by these indices.
    std::vector<Contender> contenders;
    contenders.emplace_back("plug-in", in_process([&p] {
                                for (const auto& call : p.calls) (*call)();
                            }));
    contenders.emplace_back("kernel", in_process(p.kernel));
    for (const harness::NativePeer& peer : p.native) {
        if (!peer.label.empty()) contenders.emplace_back(peer.label, in_process(peer.run));
    }
    std::vector<int> handles;
    if (python && python->available()) {
        // A peer far slower than the plug-in says all there is to say with one call.
        const double ours_once = contenders[0].batch(1);
        for (const std::string& request : p.python) {
            std::string label;
            double first = 0;
            const int handle = python->setup(request, &label, &first);
            // On failure the label holds the reason instead of a name, which is why it becomes the
            // key of the skipped count.
            if (handle < 0) {
                ++skipped()[label];
                continue;
            }
            // Both limits must be passed: a first call of 3 s is dropped when the plug-in takes
            // 0.05 s (30 times that is 1.5 s) but kept when it takes 0.2 s (6 s).
            if (first > 2.0 && first > 30 * ours_once) {
                python->drop(handle);
                row.notes.push_back(label + ": one call took " + duration(first) + ", not timed further");
                continue;
            }
            handles.push_back(handle);
            contenders.emplace_back(label, [python, handle](long iterations) { return python->run(handle, iterations); });
        }
    }

    rotate(contenders, o);
    // Handles are released only after the rotation, because the contenders' closures run through
    // them.
    for (int h : handles) python->drop(h);

    // The kernel's results after all its batches, bit for bit.
    for (size_t i = 0; i < p.kernel_results.size() && i < outputs.size(); ++i) {
        // These buffers hold what the last batch left, so the comparison also covers a kernel
        // whose results change when it is repeated. memcmp is stricter than ==: it tells -0 from
        // 0.
        const auto& [data, size] = p.kernel_results[i];
        const auto& want = outputs[i].re;
        if (size != want.size() || std::memcmp(data, want.data(), sizeof(double) * size) != 0)
            row.notes.push_back("kernel alone differs from the plug-in's output (" + p.calls[i]->name() + ")");
    }
    if (!p.guards_intact())
        row.notes.push_back("the kernel wrote past the scratch it was given here: bench/harness/cases.cpp needs its new size");
    // Peers in this process must give the plug-in's numbers, to rounding.
    for (const harness::NativePeer& peer : p.native) {
        if (peer.label.empty()) continue;
        const auto& want = outputs[0].re;
        double worst = 0;
        // The shorter length bounds the loop, so a peer of the wrong size is reported below
        // without reading past either array.
        const size_t size = std::min(peer.size, want.size());
        for (size_t i = 0; i < size; ++i) worst = std::max(worst, std::fabs(peer.result[i] - want[i]));
        // The tolerance is relative to the largest output but does not shrink below magnitude 1: a
        // tolerance of 1e-12 with a peak of 50 allows 5e-11, and with a peak of 0.01 still 1e-12.
        if (peer.size != want.size() || worst > peer.tolerance * std::max(1.0, max_magnitude(want))) {
            char text[160];
            std::snprintf(text, sizeof text, "%s differs from the plug-in by %.2g", peer.label.c_str(), worst);
            row.notes.push_back(text);
        }
    }

    if (p.calls.size() == 1) {  // the peak heap of one call, its output included
        // Comes after the batches, so memory a plug-in allocates once and keeps is already in
        // place and not charged to this call. Nothing else may stand between begin and end, as
        // every allocation in the process counts.
        harness::heap_count_begin();
        (*p.calls[0])();
        row.heap = harness::heap_count_end();
    }

    row.ours = contenders[0].median();
    row.kernel = contenders[1].median();
    for (size_t i = 2; i < contenders.size(); ++i) {
        const double t = contenders[i].median();
        if (contenders[i].failed) row.notes.push_back("peer " + contenders[i].label + " failed");
        // Takes the fastest peer. t == t drops those without a median, and the negated comparison
        // lets the first real time replace the initial NaN, which a plain t < row.peer would not.
        if (t == t && !(t >= row.peer)) {
            row.peer = t;
            row.peer_label = contenders[i].label;
        }
    }
    // The slower of moving the bytes and doing the arithmetic, as if the two overlapped perfectly.
    row.floor = std::max(machine.streaming_seconds(p.bytes), machine.compute_seconds(p.flops));
    return row;
}

// ---- printing ------------------------------------------------------------------------------------

void print_table(const std::vector<std::vector<std::string>>& cells, bool markdown, const std::vector<bool>& right) {
    // The header fixes the number of columns: no row may have more cells than it, and `right`
    // needs one entry for each.
    std::vector<size_t> width(cells[0].size(), 0);
    for (const auto& r : cells)
        for (size_t i = 0; i < r.size(); ++i) width[i] = std::max(width[i], r[i].size());
    for (size_t k = 0; k < cells.size(); ++k) {
        std::string line = markdown ? "|" : "";
        for (size_t i = 0; i < cells[k].size(); ++i) {
            const std::string& s = cells[k][i];
            const std::string pad(width[i] - s.size(), ' ');
            const std::string cell = right[i] ? pad + s : s + pad;
            line += markdown ? " " + cell + " |" : (i ? "  " : "") + cell;
        }
        while (!markdown && !line.empty() && line.back() == ' ') line.pop_back();
        std::printf("%s\n", line.c_str());
        if (k == 0) {
            std::string rule = markdown ? "|" : "";
            for (size_t i = 0; i < width.size(); ++i) {
                if (markdown)
                    rule += (right[i] ? std::string(width[i] + 1, '-') + ":" : std::string(width[i] + 2, '-')) + "|";
                else
                    rule += (i ? "  " : "") + std::string(width[i], '-');
            }
            std::printf("%s\n", rule.c_str());
        }
    }
}

std::string cpu_list() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return "?";
    std::string list;
    int count = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (!CPU_ISSET(c, &set)) continue;
        // Counts every CPU but names the first eight, so on twelve the text is "0,1,2,3,4,5,6,7"
        // followed by the total and the pinning advice.
        if (++count <= 8) list += (list.empty() ? "" : ",") + std::to_string(c);
    }
    if (count > 8) list += ",... (" + std::to_string(count) + " cores: pin with taskset -c N for one core)";
    return list;
}

// ---- the scaling table --------------------------------------------------------------------------

// The headline size of every plug-in: n = 2^20 for signals, 2048^2 for images, 3^13 for the
// pyramids and refinements.
bool headline(const Case& c) {
    // The size must follow a space and end at a space or the end of the name, so a longer token
    // that merely begins with one of them does not match. The pattern is compiled once.
    static const std::regex sizes(" (n=2\\^20|2048x2048|n=3\\^13)( |$)");
    return std::regex_search(c.name, sizes);
}

// The thread counts of a scaling run, and what a batch at one of them sets up first: the
// plug-ins' count (CASCADE_NUM_THREADS, read by their pools on every large call) and, with
// --pin first, the CPUs of every thread of this process and of the Python peer process.
class Scaling {
  public:
    explicit Scaling(const Options& o) : pin_(o.pin == "first") {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0)
            for (int c = 0; c < CPU_SETSIZE; ++c)
                if (CPU_ISSET(c, &set)) cpus_.push_back(c);
        all_ = parallel::available_cpus();
        // all_ must be set first, since it replaces `all` in the list and bounds the trimming
        // below. On 6 CPUs the default list becomes 1, 2, 4, 8, 6 and then loses the 8; a list
        // given by the user keeps it.
        counts_ = thread_counts(o.threads, all_);
        // The default list goes no further than the CPUs there are.
        if (!o.threads_given)
            counts_.erase(std::remove_if(counts_.begin(), counts_.end(), [this](int k) { return k > all_; }),
                          counts_.end());
    }

    const std::vector<int>& counts() const { return counts_; }
    int all() const { return all_; }
    bool pinning() const { return pin_; }
    // Without a pid, peer_ stays at -1 and pinning touches this process alone.
    void watch(int pid) { peer_ = pid; }

    // Before a batch at k threads.
    void use(int k) {
        // exported_ starts at 0, which is not a permitted count, so the first use sets the
        // variable; after that it is written only when the count changes.
        if (k != exported_) {
            setenv("CASCADE_NUM_THREADS", std::to_string(k).c_str(), 1);
            exported_ = k;
        }
        pin(k);
    }
    void pin(int k) {
        if (!pin_ || k == pinned_) return;
        cpu_set_t set;
        CPU_ZERO(&set);
        // A count beyond the starting mask takes the whole mask, since there are no further CPUs
        // to add.
        for (size_t i = 0; i < cpus_.size() && i < static_cast<size_t>(k); ++i) CPU_SET(cpus_[i], &set);
        // Threads made later (pool workers, FFTW's) take the mask of the thread that makes them.
        pin_tasks("/proc/self/task", set);
        if (peer_ > 0) pin_tasks("/proc/" + std::to_string(peer_) + "/task", set);
        pinned_ = k;
    }
    // Back to the mask the run started with.
    void release() {
        if (!pin_) return;
        // Goes through pin with the full size, which does nothing when that mask is already in
        // force. The environment variable keeps its last value.
        pin(static_cast<int>(cpus_.size()));
    }

    std::string label(int k) const { return k == all_ ? std::to_string(k) + " (all)" : std::to_string(k); }

  private:
    static void pin_tasks(const std::string& dir, const cpu_set_t& set) {
        DIR* d = opendir(dir.c_str());
        if (!d) return;
        while (const dirent* entry = readdir(d)) {
            // Entries of a task directory are thread ids; this passes over "." and "..".
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            // The result is ignored, because a thread may end between the listing and this call.
            sched_setaffinity(static_cast<pid_t>(std::atoi(entry->d_name)), sizeof set, &set);
        }
        closedir(d);
    }

    bool pin_;
    std::vector<int> cpus_;  // the mask at the start, in order
    std::vector<int> counts_;
    int all_ = 1;
    int peer_ = -1;
    int exported_ = 0;
    int pinned_ = 0;
};

struct Series {
    std::string label;
    std::vector<double> seconds;  // per count; NaN where not measured
};

struct ScalingRow {
    std::string name;
    Series ours;
    std::vector<Series> peers;
    std::vector<std::string> notes;
};

// Runs one case at every count: the plug-in, then each peer that takes a thread count, every
// (contender, count) pair its own contender in one interleaved rotation.
ScalingRow run_scaling_case(const Case& c, const Options& o, Scaling& s, harness::PythonPeers* python) {
    ScalingRow row;
    row.name = c.name;
    row.ours.label = "plug-in";
    Prepared p = c.prepare();
    const std::vector<int>& counts = s.counts();
    const size_t K = counts.size();

    // The plug-in's outputs at the first count: every other count must give the same bits.
    s.use(counts[0]);
    std::vector<embedded::Value> outputs;
    for (const auto& call : p.calls) outputs.push_back(call->checked());

    std::vector<Contender> contenders;
    // Runs parallel to contenders: each emplace_back there needs one push_back here, or times
    // would land in the wrong column.
    std::vector<std::pair<int, size_t>> slot;  // per contender: series (-1 ours) and count
    const auto calls = in_process([&p] {
        for (const auto& call : p.calls) (*call)();
    });
    for (size_t k = 0; k < K; ++k) {
        const int count = counts[k];
        contenders.emplace_back("plug-in", [&s, calls, count](long iterations) {
            // Runs before the inner closure starts its clock, so switching the count and the mask
            // is not part of the measured time. The rotation changes the count from batch to
            // batch, so each contender has to set its own.
            s.use(count);
            return calls(iterations);
        });
        slot.push_back({-1, k});
    }

    std::deque<harness::NativePeer> native;  // stays where it is while the contenders run
    std::vector<std::pair<size_t, size_t>> native_slot;
    if (p.native_threads) {
        // The index this series will have once it is pushed; that happens at the first count with
        // a peer, and counts without one keep their NaN.
        const int series = static_cast<int>(row.peers.size());
        bool any = false;
        for (size_t k = 0; k < K; ++k) {
            s.pin(counts[k]);  // FFTW_MEASURE plans on the CPUs they will run on
            // Keeping the peer also keeps the arrays its run points into, since the contender
            // copies only the callable.
            native.push_back(p.native_threads(counts[k]));
            harness::NativePeer& peer = native.back();
            if (peer.label.empty()) continue;
            if (!any) row.peers.push_back({peer.label, std::vector<double>(K, NAN)});
            any = true;
            const int count = counts[k];
            const auto run = in_process(peer.run);
            contenders.emplace_back(peer.label, [&s, run, count](long iterations) {
                s.pin(count);
                return run(iterations);
            });
            slot.push_back({series, k});
            // Remembers which stored peer belongs to which count, so its output can be compared
            // after the rotation.
            native_slot.push_back({native.size() - 1, k});
        }
    }
    std::vector<int> handles;
    if (python && python->available() && p.python_workers) {
        s.use(counts[0]);
        // One plug-in call at the first count, the yardstick for deciding whether a Python peer is
        // too slow to time.
        const double ours_once = contenders[0].batch(1);
        for (const std::string& request : p.python) {
            int series = -1;
            for (size_t k = 0; k < K; ++k) {
                const int count = counts[k];
                s.pin(count);
                std::string label;
                double first = 0;
                const int handle = python->setup(request + " workers=" + std::to_string(count), &label, &first);
                if (handle < 0) {
                    ++skipped()[label];
                    // A request that cannot be set up is not tried at the remaining counts, so it
                    // adds one to the skipped tally and not one per count.
                    break;
                }
                if (first > 2.0 && first > 30 * ours_once) {
                    python->drop(handle);
                    row.notes.push_back(label + ": one call took " + duration(first) + ", not timed further");
                    // Ends this request, but counts that were set up before it keep their
                    // contenders and their series.
                    break;
                }
                // The series is made by the first count that passes both tests, so a rejected
                // request leaves no empty line in the peer table.
                if (series < 0) {
                    series = static_cast<int>(row.peers.size());
                    row.peers.push_back({label, std::vector<double>(K, NAN)});
                }
                handles.push_back(handle);
                contenders.emplace_back(label, [&s, python, handle, count](long iterations) {
                    s.pin(count);
                    return python->run(handle, iterations);
                });
                slot.push_back({series, k});
            }
        }
    }

    rotate(contenders, o);
    for (int h : handles) python->drop(h);

    // The same bits at every count; the peers in this process near the plug-in's numbers.
    for (size_t k = 1; k < K; ++k) {
        // These runs are separate from the timed ones: each later count goes through the checked
        // path once and is held against the outputs kept from the first count.
        s.use(counts[k]);
        for (size_t i = 0; i < p.calls.size(); ++i) {
            const auto& want = outputs[i].re;
            const auto got = p.calls[i]->checked().re;
            if (got.size() != want.size() || std::memcmp(got.data(), want.data(), sizeof(double) * want.size()) != 0)
                row.notes.push_back(p.calls[i]->name() + " at " + std::to_string(counts[k]) +
                                    " threads differs from its result at " + std::to_string(counts[0]));
        }
    }
    // Each peer's result buffer still holds its last batch, and every count has arrays of its own,
    // so one count cannot hide an error in another.
    for (const auto& [index, k] : native_slot) {
        const harness::NativePeer& peer = native[index];
        const auto& want = outputs[0].re;
        double worst = 0;
        const size_t size = std::min(peer.size, want.size());
        for (size_t i = 0; i < size; ++i) worst = std::max(worst, std::fabs(peer.result[i] - want[i]));
        if (peer.size != want.size() || worst > peer.tolerance * std::max(1.0, max_magnitude(want))) {
            char text[160];
            std::snprintf(text, sizeof text, "%s with %d threads differs from the plug-in by %.2g", peer.label.c_str(),
                          counts[k], worst);
            row.notes.push_back(text);
        }
    }

    row.ours.seconds.assign(K, NAN);
    for (size_t i = 0; i < contenders.size(); ++i) {
        // slot leads each contender back to its line and column; -1 selects the plug-in's own
        // series.
        const auto [series, k] = slot[i];
        Series& target_series = series < 0 ? row.ours : row.peers[series];
        if (contenders[i].failed)
            row.notes.push_back(contenders[i].label + " with " + std::to_string(counts[k]) + " threads failed");
        target_series.seconds[k] = contenders[i].median();
    }
    return row;
}

int run_scaling(const Options& o, const std::vector<const Case*>& chosen) {
    Scaling s(o);
    std::unique_ptr<harness::PythonPeers> python;
    if (o.python) python = std::make_unique<harness::PythonPeers>(o.python_path, o.script);
    // Lets pin reach the threads of the Python process as well; otherwise its workers would keep
    // the full mask while the plug-in is confined.
    if (python && python->available()) s.watch(python->pid());
    const std::vector<int>& counts = s.counts();

    std::printf("cascade plug-ins at %zu thread counts, beside FFTW and scipy.fft with as many threads "
                "(%d rounds, batches of >= %g ms)\n",
                counts.size(), o.rounds, o.batch_ms);
    // The identity is enough here: the scaling table has no floor column, so bandwidth and peak
    // rate are not measured.
    const harness::Machine machine = harness::machine_identity();
    std::printf("processor: %s; vector path: %s; cores: %s\n", machine.cpu.c_str(), machine.path.c_str(),
                cpu_list().c_str());
    std::string listed;
    for (int k : counts) listed += (listed.empty() ? "" : ", ") + std::to_string(k);
    std::printf("threads: %s (all = %d, the CPUs this process may use); %s\n", listed.c_str(), s.all(),
                s.pinning() ? "a batch at K threads runs on the first K CPUs of the mask (--pin first)"
                            : "no pinning: the scheduler places the threads (--pin none)");
    std::printf("plug-ins: %s\n", harness::plugin_dir().c_str());
    std::printf("FFTW: %s\n", harness::fftw_status().c_str());
    std::printf("Python peers: %s\n\n", !o.python ? "off (--no-python)" : python->status().c_str());
    std::fflush(stdout);

    std::vector<ScalingRow> rows;
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < chosen.size(); ++i) {
        std::fprintf(stderr, "[%zu/%zu] %s", i + 1, chosen.size(), chosen[i]->name.c_str());
        const Clock::time_point begun = Clock::now();
        try {
            rows.push_back(run_scaling_case(*chosen[i], o, s, python.get()));
            std::fprintf(stderr, " (%.1f s)\n", std::chrono::duration<double>(Clock::now() - begun).count());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "\n");
            ScalingRow r;
            r.name = chosen[i]->name;
            // The tables below index one time per count for each row, so even a failed case needs
            // the full length.
            r.ours.seconds.assign(counts.size(), NAN);
            r.notes.push_back(std::string("not measured: ") + e.what());
            rows.push_back(r);
        }
    }
    // Needed after the loop because a case may end, or throw, with the mask at any of the counts.
    s.release();
    if (!o.wisdom.empty()) harness::save_fftw_wisdom(o.wisdom);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    const std::string base = std::to_string(counts[0]) + (counts[0] == 1 ? " thread" : " threads");
    std::printf("Time at %s, then the speed-up over it at each count:\n\n", base.c_str());
    std::vector<std::vector<std::string>> cells = {{"case", base}};
    std::vector<bool> right = {false, true};
    for (size_t k = 1; k < counts.size(); ++k) {
        cells[0].push_back(s.label(counts[k]));
        right.push_back(true);
    }
    for (const ScalingRow& r : rows) {
        std::vector<std::string> line = {r.name, duration(r.ours.seconds[0])};
        for (size_t k = 1; k < counts.size(); ++k) {
            // 8 ms at the first count and 2.5 ms here print as 3.20x. A missing time on either
            // side makes the quotient NaN, shown as a dash.
            const double up = r.ours.seconds[0] / r.ours.seconds[k];
            line.push_back(up == up ? fixed(up, 2) + "x" : "-");
        }
        cells.push_back(line);
    }
    print_table(cells, o.markdown, right);

    bool any_peer = false;
    for (const ScalingRow& r : rows) any_peer = any_peer || !r.peers.empty();
    if (any_peer) {
        std::printf("\nThe peers with as many threads (FFTW: plans made for the count; scipy.fft: workers),\n"
                    "their time and ours/peer at each count (above 1, marked %s, the plug-in loses):\n\n",
                    o.markdown ? "bold" : "*");
        std::vector<std::vector<std::string>> peers = {{"case", "peer"}};
        std::vector<bool> aligned = {false, false};
        for (int k : counts) {
            peers[0].push_back(s.label(k));
            aligned.push_back(true);
        }
        for (const ScalingRow& r : rows) {
            for (const Series& peer : r.peers) {
                std::vector<std::string> line = {r.name, peer.label};
                for (size_t k = 0; k < counts.size(); ++k) {
                    // Our time over the peer's at the same count: 3 ms against 4 ms prints as
                    // "4.00 ms (0.75)". Comparisons with NaN are false, so a missing value is not
                    // marked as a loss.
                    const double ratio = r.ours.seconds[k] / peer.seconds[k];
                    std::string shown = fixed(ratio, 2);
                    if (ratio > 1) shown = o.markdown ? "**" + shown + "**" : shown + "*";
                    line.push_back(peer.seconds[k] == peer.seconds[k] ? duration(peer.seconds[k]) + " (" + shown + ")"
                                                                      : "-");
                }
                peers.push_back(line);
            }
        }
        print_table(peers, o.markdown, aligned);
    }
    std::printf("\n%zu cases at %zu thread counts; %.0f s\n", rows.size(), counts.size(), elapsed);

    if (!skipped().empty()) {
        std::printf("\nPeers skipped:\n");
        for (const auto& [reason, count] : skipped()) std::printf("  %d x %s\n", count, reason.c_str());
    }
    bool any_note = false;
    for (const ScalingRow& r : rows) {
        for (const std::string& note : r.notes) {
            if (!any_note) std::printf("\nNotes:\n");
            any_note = true;
            std::printf("  %s: %s\n", r.name.c_str(), note.c_str());
        }
    }
    return 0;
}

int run(int argc, char** argv) {
    const Options o = parse(argc, argv);
    // chosen holds pointers into this vector, so it must not grow or be moved from while they are
    // in use.
    std::vector<Case> cases = harness::all_cases();
    std::vector<const Case*> chosen;
    // An empty filter becomes ".", which matches any name with a character in it. A malformed
    // pattern throws and ends in main's error message.
    const std::regex pattern(o.filter.empty() ? std::string(".") : o.filter);
    for (const Case& c : cases) {
        // --threads selects by headline size and disregards each case's quick flag; without it,
        // --quick keeps just the flagged cases.
        const bool wanted = o.scaling ? headline(c) : !o.quick || c.quick;
        if (wanted && std::regex_search(c.name, pattern)) chosen.push_back(&c);
    }
    // Answered before a plug-in is loaded or the machine is measured, so listing works without
    // either.
    if (o.list) {
        for (const Case* c : chosen) std::printf("%s\n", c->name.c_str());
        return 0;
    }
    if (chosen.empty()) throw std::runtime_error("no case matches '" + o.filter + "' (see --list)");

    // Comes before any case is prepared, because plug-ins are loaded from this folder and then
    // cached. Wisdom is likewise read before the first plan is made.
    harness::set_plugin_dir(o.plugins.empty() ? default_plugin_dir() : o.plugins);
    if (!o.wisdom.empty()) harness::load_fftw_wisdom(o.wisdom);
    if (o.scaling) return run_scaling(o, chosen);

    std::unique_ptr<harness::PythonPeers> python;
    if (o.python) python = std::make_unique<harness::PythonPeers>(o.python_path, o.script);

    // Progress goes to stderr, so stdout carries nothing but the report and can be redirected
    // whole.
    std::fprintf(stderr, "measuring the machine ...\n");
    const harness::Machine machine = harness::measure_machine(o.quick);
    std::printf("cascade plug-ins beside their kernels and peers (%s run: %d rounds, batches of >= %g ms)\n",
                o.quick ? "quick" : "full", o.rounds, o.batch_ms);
    std::printf("processor: %s; vector path: %s; cores: %s\n", machine.cpu.c_str(), machine.path.c_str(),
                cpu_list().c_str());
    std::printf("plug-ins: %s\n", harness::plugin_dir().c_str());
    std::printf("FFTW: %s\n", harness::fftw_status().c_str());
    std::printf("Python peers: %s\n",
                !o.python ? "off (--no-python)" : python->status().c_str());
    std::printf("streaming (copy, read + written):");
    for (const harness::Bandwidth& b : machine.bandwidth)
        std::printf(" %s %.0f GB/s;", b.bytes >= 1 << 20 ? (fixed(b.bytes / (1 << 20), 0) + " MiB").c_str()
                                                         : (fixed(b.bytes / 1024, 0) + " KiB").c_str(),
                    b.bytes_per_second / 1e9);
    // A pair is two operations, so the pair rate is the flop rate divided by 2e9 where the first
    // figure divides by 1e9.
    std::printf("\npeak: %.1f Gflop/s of separate multiplies and adds (%s, %.1f G multiply-add pairs/s)\n\n",
                machine.flops_per_second / 1e9, machine.path.c_str(), machine.flops_per_second / 2e9);
    std::fflush(stdout);

    std::vector<Row> rows;
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < chosen.size(); ++i) {
        std::fprintf(stderr, "[%zu/%zu] %s\n", i + 1, chosen.size(), chosen[i]->name.c_str());
        // Each case is guarded separately, so one failure costs its own row and the run goes on.
        try {
            rows.push_back(run_case(*chosen[i], o, machine, python.get()));
        } catch (const std::exception& e) {
            Row r;
            r.name = chosen[i]->name;
            r.plugin = chosen[i]->plugin;
            r.notes.push_back(std::string("not measured: ") + e.what());
            rows.push_back(r);
        }
    }
    // Saved once the cases are done, so the file includes the plans made for them.
    if (!o.wisdom.empty()) harness::save_fftw_wisdom(o.wisdom);

    std::vector<std::vector<std::string>> cells = {
        {"case", "plug-in", "kernel", "best peer", "peer time", "ours/peer", "x floor"}};
    for (const Row& r : rows) {
        // NaN when either time is missing. Above 1 the plug-in is slower than its best peer, and
        // that is what gets marked.
        const double ratio = r.ours / r.peer;
        std::string shown = fixed(ratio, 2);
        if (ratio > 1) shown = o.markdown ? "**" + shown + "**" : shown + " *";
        cells.push_back({r.name, duration(r.ours), duration(r.kernel), r.peer_label.empty() ? "none" : r.peer_label,
                         r.peer_label.empty() ? "" : duration(r.peer), r.peer_label.empty() ? "" : shown,
                         multiple(r.ours / r.floor)});
    }
    print_table(cells, o.markdown, {false, true, true, false, true, true, true});

    int with_peer = 0, losing = 0;
    double lowest = INFINITY, highest = 0;
    for (const Row& r : rows) {
        // A case counts as having a peer only when both times exist; adding the comparison then
        // raises losing by one for each slower plug-in.
        if (r.ours == r.ours && r.peer == r.peer) {
            ++with_peer;
            losing += r.ours > r.peer;
        }
        const double f = r.ours / r.floor;
        if (f == f) {
            lowest = std::min(lowest, f);
            highest = std::max(highest, f);
        }
    }
    std::printf("\n%zu cases; %d with a peer, %d of them %s to it (marked %s); %s to %s times the floor; %.0f s\n",
                rows.size(), with_peer, losing, losing == 1 ? "loses" : "lose", o.markdown ? "bold" : "*",
                multiple(lowest).c_str(), multiple(highest).c_str(),
                std::chrono::duration<double>(Clock::now() - start).count());

    // The peak heap of each plug-in, at the largest case measured.
    std::map<std::string, const Row*> largest;
    for (const Row& r : rows) {
        if (r.heap < 0) continue;
        // A reference into the map, so the assignment below updates the entry itself; operator[]
        // creates it as null on first sight. The strict comparison keeps the earlier case on a
        // tie. The pointers stay valid because rows no longer grows.
        const Row*& best = largest[r.plugin];
        if (!best || r.n > best->n) best = &r;
    }
    if (!largest.empty()) {
        std::printf("\nPeak heap of one call (everything allocated in the process while it runs: host arrays,\n"
                    "scratch, the kernels' own work arrays), at the largest case of each plug-in; n is the\n"
                    "signal length, or an image's side:\n\n");
        std::vector<std::vector<std::string>> heap = {{"case", "output", "peak heap", "beyond the output"}};
        for (const auto& [plugin, r] : largest) {
            // Expressed in units of n doubles: n = 2^20 with an 8 MiB output and a 24 MiB peak
            // leaves 16 MiB, or 2.00 n doubles. For an image n is the side, so the unit is one
            // column.
            heap.push_back({r->name, size_text(r->output_bytes), size_text(static_cast<double>(r->heap)),
                            fixed((r->heap - r->output_bytes) / (8.0 * r->n), 2) + " n doubles"});
        }
        print_table(heap, o.markdown, {false, true, true, true});
    }

    if (!skipped().empty()) {
        std::printf("\nPeers skipped:\n");
        for (const auto& [reason, count] : skipped()) std::printf("  %d x %s\n", count, reason.c_str());
    }
    // Plug-ins built beside the others that no case here calls yet.
    if (o.filter.empty()) {
        std::set<std::string> covered, missing;
        // Built from all cases, not the chosen ones, so a quick run does not report a plug-in
        // whose case it merely left out.
        for (const Case& c : cases) covered.insert(c.plugin);
        if (DIR* dir = opendir(harness::plugin_dir().c_str())) {
            while (const dirent* entry = readdir(dir)) {
                const std::string file = entry->d_name;
                const size_t dot = file.rfind(".mexa64");
                // dot + 7 is the end of ".mexa64", so the extension has to close the file name; a
                // backup such as x.mexa64.old is passed over.
                if (dot != std::string::npos && dot + 7 == file.size() && !covered.count(file.substr(0, dot)))
                    missing.insert(file.substr(0, dot));
            }
            closedir(dir);
        }
        if (!missing.empty()) {
            std::printf("\nPlug-ins without a case in bench/harness/cases.cpp:");
            for (const std::string& name : missing) std::printf(" %s", name.c_str());
            std::printf("\n");
        }
    }
    bool any_note = false;
    for (const Row& r : rows) {
        for (const std::string& note : r.notes) {
            // The heading appears with the first note, so a run without notes prints no empty
            // section.
            if (!any_note) std::printf("\nNotes:\n");
            any_note = true;
            std::printf("  %s: %s\n", r.name.c_str(), note.c_str());
        }
    }
    // Notes, losses and cases that were not measured do not alter the exit status.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        // Errors outside a single case end here, such as a bad option, a filter that matches
        // nothing or an invalid pattern; the usage follows the message and the status is 2.
        std::fprintf(stderr, "cascade_compare: %s\n%s", e.what(), kUsage);
        return 2;
    }
}
