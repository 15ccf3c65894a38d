// The gateways linked into the test program, looked up by plug-in name.
#pragma once

#include <string>
#include <vector>

#include "host/embedded/embedded_host.h"

namespace support {
embedded::Entry entry(const char* name);  // nullptr for an unknown name
std::vector<std::string> plugin_names();
}  // namespace support
