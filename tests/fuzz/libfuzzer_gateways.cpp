// The random calls of calls.h driven by libFuzzer's coverage-guided inputs: the first byte
// picks the gateway, the rest feed the generator. A misbehaving call aborts, so the fuzzer
// keeps the input that shows it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fuzz/calls.h"
#include "tests/support/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> names = support::plugin_names();
    static std::vector<std::vector<int>> counts;
    if (counts.empty())
        for (const std::string& name : names) counts.push_back(fuzz::accepted_counts(support::entry(name.c_str())));
    if (size == 0 || names.empty()) return 0;
    const std::size_t which = data[0] % names.size();
    fuzz::Generator g(data + 1, size - 1);
    long long errors = 0;
    const std::string& name = names[which];
    if (!fuzz::one_call(g, name.c_str(), support::entry(name.c_str()), counts[which], names, &errors)) std::abort();
    return 0;
}
