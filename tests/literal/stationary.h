// Slow references for the shift table, straight from its definitions.
#pragma once

#include <vector>

namespace literal::stationary {

// Each block computed on its own from the shifted signal: block k of column d is the
// detail after d periodic steps (d - 1 low-pass, then high-pass) of x shifted right by
// s_1 + 2 s_2 + ... + 2^(d-1) s_d, where s_1 .. s_d are the digits of k, s_1 first.
std::vector<double> tiwt(const std::vector<double>& x, int D, const std::vector<double>& h);

// The inverse as its steps are written: sections of scratch, shifts, additions one array
// at a time, the halving last.
std::vector<double> tiwtsynthesis(const std::vector<double>& table, int n, const std::vector<double>& h);

}  // namespace literal::stationary
