// The logarithm and the power the cost functions need, from additions, multiplications and
// divisions in a fixed order only, so that every build (64- and 32-bit, every C library) gives
// the same bits. Each is within a few units in the last place of the exact value.
#pragma once

namespace companions {

// log(x): -inf for 0, NaN for x < 0 and NaN, inf for inf.
double log_of(double x);

// exp(y): 0 below about -745.13, inf above about 709.78, NaN for NaN.
double exp_of(double y);

// x^p for x >= 0 and p > 0: 0 for x = 0, inf for x = inf, x itself for p = 1, x * x for p = 2,
// otherwise exp_of(p * log_of(x)).
double power_of(double x, double p);

}  // namespace companions
