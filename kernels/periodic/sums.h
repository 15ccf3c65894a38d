// Filter sums over windows that lie inside their signal, computed four outputs at a time so
// that four independent sums are in flight. Each sum still starts from 0.0 and adds its terms
// in increasing tap order, so the results are bit for bit those of one sum at a time.
#pragma once

namespace periodic {

// For j < count: y[j * kOutStride] = sum over r < taps of f[first + r * kTapStride] * w[j * kStep + r * kDirection].
template <int kStep, int kDirection, int kTapStride, int kOutStride>
void interior_sums(const double* w, const double* f, int first, int taps, int count, double* y) {
    int j = 0;
    for (; j + 3 < count; j += 4) {
        const double* w0 = w + j * kStep;
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        for (int r = 0; r < taps; ++r) {
            const double c = f[first + r * kTapStride];
            const double* v = w0 + r * kDirection;
            s0 += c * v[0];
            s1 += c * v[kStep];
            s2 += c * v[2 * kStep];
            s3 += c * v[3 * kStep];
        }
        y[j * kOutStride] = s0;
        y[(j + 1) * kOutStride] = s1;
        y[(j + 2) * kOutStride] = s2;
        y[(j + 3) * kOutStride] = s3;
    }
    for (; j < count; ++j) {
        const double* v = w + j * kStep;
        double s = 0.0;
        for (int r = 0; r < taps; ++r) s += f[first + r * kTapStride] * v[r * kDirection];
        y[j * kOutStride] = s;
    }
}

}  // namespace periodic
