// Calls every gateway linked into this program with reproducible random, mostly malformed
// arguments (see calls.h). Run under the sanitizers, a memory fault or undefined behaviour ends
// the run with a report.
//
//   fuzz_gateways [--runs N] [--seed S] [NAME ...]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/fuzz/calls.h"
#include "tests/support/registry.h"

int main(int argc, char** argv) {
    long long runs = 20000;
    unsigned long long seed = 1;
    std::vector<std::string> chosen;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::atoll(argv[++i]);
        } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            chosen.push_back(argv[i]);
        }
    }
    const std::vector<std::string> names = support::plugin_names();
    if (chosen.empty()) chosen = names;

    int failures = 0;
    for (const std::string& name : chosen) {
        const embedded::Entry entry = support::entry(name.c_str());
        if (!entry) {
            std::fprintf(stderr, "no gateway named %s\n", name.c_str());
            return 2;
        }
        fuzz::Generator g(seed * 1000003ULL + std::hash<std::string>{}(name));
        const std::vector<int> counts = fuzz::accepted_counts(entry);
        long long errors = 0, bad = 0;
        for (long long run = 0; run < runs && bad < 5; ++run)
            if (!fuzz::one_call(g, name.c_str(), entry, counts, names, &errors)) ++bad;
        std::printf("%-22s %lld calls, %lld ended with a message, %lld misbehaved\n", name.c_str(), runs, errors, bad);
        if (bad) ++failures;
    }
    return failures ? 1 : 0;
}
