// Slow references for the packet table, straight from its definitions.
#pragma once

#include <vector>

namespace literal::packets {

// Each packet computed on its own along its filter path: slot k of level d is reached by
// the path whose bits (first step most significant, 1 for high-pass) are k XOR (k >> 1).
std::vector<double> wpd(const std::vector<double>& x, int D, const std::vector<double>& h);

// The synthesis as its steps are written, the flip rule choosing which child feeds the
// low-pass synthesis.
std::vector<double> wpsynthesis(const std::vector<double>& table, int n, const std::vector<double>& h);

}  // namespace literal::packets
