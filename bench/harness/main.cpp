// cascade_compare: every plug-in timed as a user's call runs it, beside its kernel alone and
// beside its peers, in one run with the batches interleaved, and printed as one table.
//
//   cascade_compare [--quick] [--filter REGEX] [--list] [--markdown] [--rounds N]
//                   [--batch-ms MS] [--plugins DIR] [--python PYTHON] [--peers SCRIPT]
//                   [--no-python] [--wisdom FILE]
//
// For each case, every contender (the plug-in, the kernel alone, each peer) first gets a
// batch size that makes one batch last at least --batch-ms; then the contenders run one batch
// each in turn, round after round (the first to run moves on by one every round), and each
// one's time per call is the median over the rounds. bench/compare.sh runs this with the
// Python peers and pins it to one core.

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

#ifndef CASCADE_PEERS_SCRIPT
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
};

const char kUsage[] =
    "usage: cascade_compare [--quick] [--filter REGEX] [--list] [--markdown] [--rounds N] [--batch-ms MS]\n"
    "                       [--plugins DIR] [--python PYTHON] [--peers SCRIPT] [--no-python] [--wisdom FILE]\n";

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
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
        else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            throw std::runtime_error("unknown option " + a);
        }
    }
    if (o.rounds == 0) o.rounds = o.quick ? 3 : 5;
    if (o.batch_ms == 0) o.batch_ms = o.quick ? 10 : 20;
    return o;
}

// The mex folder beside the folder that holds this program, as for mexrun.
std::string default_plugin_dir() {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "mex";
    self[length] = '\0';
    std::string dir(self);
    dir = dir.substr(0, dir.rfind('/'));
    return dir.substr(0, dir.rfind('/')) + "/mex";
}

// ---- one contender ----------------------------------------------------------------------------

struct Contender {
    Contender(std::string name, std::function<double(long)> run) : label(std::move(name)), batch(std::move(run)) {}
    std::string label;
    std::function<double(long)> batch;  // seconds for that many calls
    long iterations = 1;
    std::vector<double> per_call;
    bool failed = false;
    double median() const {
        if (per_call.empty()) return NAN;
        std::vector<double> v = per_call;
        std::sort(v.begin(), v.end());
        const size_t k = v.size() / 2;
        return v.size() % 2 ? v[k] : 0.5 * (v[k - 1] + v[k]);
    }
};

std::function<double(long)> in_process(std::function<void()> once) {
    return [once](long iterations) {
        const Clock::time_point start = Clock::now();
        for (long i = 0; i < iterations; ++i) once();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
}

// A batch size that makes one batch last at least `target` seconds.
void calibrate(Contender& c, double target) {
    double t = c.batch(1);
    if (t < 0) {
        c.failed = true;
        return;
    }
    long iterations = 1;
    while (t < target && iterations < (1L << 30)) {
        const double estimate = t > 0 ? target / (t / iterations) : 1e9;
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

// ---- results ------------------------------------------------------------------------------------

struct Row {
    std::string name;
    std::string plugin;
    long long n = 0;
    double ours = NAN, kernel = NAN, peer = NAN, floor = NAN;
    std::string peer_label;
    std::vector<std::string> notes;
    long long heap = -1;       // peak bytes of one plug-in call
    double output_bytes = 0;   // of that call's output
};

std::string duration(double s) {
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
    static std::map<std::string, int> reasons;
    return reasons;
}

// Runs one case: checks, calibration, the interleaved rounds, the heap of one call.
Row run_case(const Case& c, const Options& o, const harness::Machine& machine, harness::PythonPeers* python) {
    Row row;
    row.name = c.name;
    row.plugin = c.plugin;
    Prepared p = c.prepare();
    row.n = p.n;

    // The plug-ins' outputs through the checked path; then the kernel alone must match them.
    std::vector<embedded::Value> outputs;
    for (const auto& call : p.calls) outputs.push_back(call->checked());
    row.output_bytes = 8.0 * static_cast<double>(outputs[0].re.size());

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
            if (handle < 0) {
                ++skipped()[label];
                continue;
            }
            if (first > 2.0 && first > 30 * ours_once) {
                python->drop(handle);
                row.notes.push_back(label + ": one call took " + duration(first) + ", not timed further");
                continue;
            }
            handles.push_back(handle);
            contenders.emplace_back(label, [python, handle](long iterations) { return python->run(handle, iterations); });
        }
    }

    const double target = o.batch_ms * 1e-3;
    for (Contender& k : contenders) calibrate(k, target);
    for (int r = 0; r < o.rounds; ++r) {
        for (size_t i = 0; i < contenders.size(); ++i) {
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
    for (int h : handles) python->drop(h);

    // The kernel's results after all its batches, bit for bit.
    for (size_t i = 0; i < p.kernel_results.size() && i < outputs.size(); ++i) {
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
        const size_t size = std::min(peer.size, want.size());
        for (size_t i = 0; i < size; ++i) worst = std::max(worst, std::fabs(peer.result[i] - want[i]));
        if (peer.size != want.size() || worst > peer.tolerance * std::max(1.0, max_magnitude(want))) {
            char text[160];
            std::snprintf(text, sizeof text, "%s differs from the plug-in by %.2g", peer.label.c_str(), worst);
            row.notes.push_back(text);
        }
    }

    if (p.calls.size() == 1) {  // the peak heap of one call, its output included
        harness::heap_count_begin();
        (*p.calls[0])();
        row.heap = harness::heap_count_end();
    }

    row.ours = contenders[0].median();
    row.kernel = contenders[1].median();
    for (size_t i = 2; i < contenders.size(); ++i) {
        const double t = contenders[i].median();
        if (contenders[i].failed) row.notes.push_back("peer " + contenders[i].label + " failed");
        if (t == t && !(t >= row.peer)) {
            row.peer = t;
            row.peer_label = contenders[i].label;
        }
    }
    row.floor = std::max(machine.streaming_seconds(p.bytes), machine.compute_seconds(p.flops));
    return row;
}

// ---- printing ------------------------------------------------------------------------------------

void print_table(const std::vector<std::vector<std::string>>& cells, bool markdown, const std::vector<bool>& right) {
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
        if (++count <= 8) list += (list.empty() ? "" : ",") + std::to_string(c);
    }
    if (count > 8) list += ",... (" + std::to_string(count) + " cores: pin with taskset -c N for one core)";
    return list;
}

int run(int argc, char** argv) {
    const Options o = parse(argc, argv);
    std::vector<Case> cases = harness::all_cases();
    std::vector<const Case*> chosen;
    const std::regex pattern(o.filter.empty() ? std::string(".") : o.filter);
    for (const Case& c : cases)
        if ((!o.quick || c.quick) && std::regex_search(c.name, pattern)) chosen.push_back(&c);
    if (o.list) {
        for (const Case* c : chosen) std::printf("%s\n", c->name.c_str());
        return 0;
    }
    if (chosen.empty()) throw std::runtime_error("no case matches '" + o.filter + "' (see --list)");

    harness::set_plugin_dir(o.plugins.empty() ? default_plugin_dir() : o.plugins);
    if (!o.wisdom.empty()) harness::load_fftw_wisdom(o.wisdom);

    std::unique_ptr<harness::PythonPeers> python;
    if (o.python) python = std::make_unique<harness::PythonPeers>(o.python_path, o.script);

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
    std::printf("\npeak: %.1f Gflop/s of separate multiplies and adds (%s, %.1f G multiply-add pairs/s)\n\n",
                machine.flops_per_second / 1e9, machine.path.c_str(), machine.flops_per_second / 2e9);
    std::fflush(stdout);

    std::vector<Row> rows;
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < chosen.size(); ++i) {
        std::fprintf(stderr, "[%zu/%zu] %s\n", i + 1, chosen.size(), chosen[i]->name.c_str());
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
    if (!o.wisdom.empty()) harness::save_fftw_wisdom(o.wisdom);

    std::vector<std::vector<std::string>> cells = {
        {"case", "plug-in", "kernel", "best peer", "peer time", "ours/peer", "x floor"}};
    for (const Row& r : rows) {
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
        const Row*& best = largest[r.plugin];
        if (!best || r.n > best->n) best = &r;
    }
    if (!largest.empty()) {
        std::printf("\nPeak heap of one call (everything allocated in the process while it runs: host arrays,\n"
                    "scratch, the kernels' own work arrays), at the largest case of each plug-in; n is the\n"
                    "signal length, or an image's side:\n\n");
        std::vector<std::vector<std::string>> heap = {{"case", "output", "peak heap", "beyond the output"}};
        for (const auto& [plugin, r] : largest) {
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
        for (const Case& c : cases) covered.insert(c.plugin);
        if (DIR* dir = opendir(harness::plugin_dir().c_str())) {
            while (const dirent* entry = readdir(dir)) {
                const std::string file = entry->d_name;
                const size_t dot = file.rfind(".mexa64");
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
            if (!any_note) std::printf("\nNotes:\n");
            any_note = true;
            std::printf("  %s: %s\n", r.name.c_str(), note.c_str());
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cascade_compare: %s\n%s", e.what(), kUsage);
        return 2;
    }
}
