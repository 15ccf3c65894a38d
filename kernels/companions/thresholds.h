// Thresholding of coefficients and the noise level of a signal's finest details.
#pragma once

namespace companions {

enum class Shrink { soft, hard };

// 'soft' or 'hard', letter case ignored; false for any other text.
bool shrink_named(const char* text, Shrink* kind);

// y[i] from c[i] for i < count, with t >= 0: 0 where |c| <= t; elsewhere c (hard) or c moved
// toward 0 by t (soft: c - t for c > 0, c + t for c < 0). A NaN stays NaN; with t = inf
// every number becomes 0. y may be c.
void threshold(const double* c, int count, double t, Shrink kind, double* y);

// median(|d|) / 0.6745 of count >= 1 values d: the middle value of the sorted magnitudes, or
// for an even count a/2 + b/2 of the two middle ones. NaN if any value is NaN. work holds
// count doubles.
double noise_level(const double* d, int count, double* work);

}  // namespace companions
