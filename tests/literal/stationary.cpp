/*
 * Builds a table of wavelet coefficients for shifted copies of a signal and averages them back
 * into one signal. tiwt shifts and filters the input afresh for every block, with the final
 * smooths in column 0 and the details of step d in column d. tiwtsynthesis goes from column D back
 * to column 1, combining an unshifted and a shifted block into one twice as long. n must be
 * divisible by 2^D for the blocks to fill a column.
 */
#include "tests/literal/stationary.h"

#include "tests/literal/two_channel.h"

namespace literal::stationary {

using namespace literal::two_channel;

namespace {

// s_1 + 2 s_2 + ... + 2^(d-1) s_d for the d digits of k, s_1 the most significant.
long long shift_of(int k, int d) {
    // The first digit has the smallest weight, so the bits of k are reversed: k = 6 with d = 3 has
    // digits 1, 1, 0 and gives 1 + 2 + 0 = 3.
    long long t = 0;
    for (int i = 1; i <= d; ++i) t += static_cast<long long>((k >> (d - i)) & 1) << (i - 1);
    return t;
}

Vec smooth_block(const Vec& x, int k, int D, const Vec& h) {
    Vec y = shifted_right(x, shift_of(k, D));
    for (int step = 0; step < D; ++step) y = downlo(y, h);
    return y;
}

Vec detail_block(const Vec& x, int k, int d, const Vec& h, const Vec& g) {
    Vec y = shifted_right(x, shift_of(k, d));
    for (int step = 0; step < d - 1; ++step) y = downlo(y, h);
    return downhi(y, g);
}

// y[i] = x[(i + 1) mod n]
Vec left_shifted(const Vec& x) {
    const int n = static_cast<int>(x.size());
    Vec y(n);
    for (int i = 0; i < n; ++i) y[i] = x[(i + 1) % n];
    return y;
}

void add_into(Vec& P, const Vec& a) {
    for (std::size_t i = 0; i < P.size(); ++i) P[i] = P[i] + a[i];
}

}  // namespace

Vec tiwt(const Vec& x, int D, const Vec& h) {
    const int n = static_cast<int>(x.size());
    const Vec g = mirrorfilt(h);
    Vec table(static_cast<std::size_t>(n) * (D + 1), 0.0);
    for (int k = 0; k < (1 << D); ++k) put(table, n, 0, k * (n >> D), smooth_block(x, k, D, h));
    for (int d = 1; d <= D; ++d)
        for (int k = 0; k < (1 << d); ++k) put(table, n, d, k * (n >> d), detail_block(x, k, d, h, g));
    return table;
}

Vec tiwtsynthesis(const Vec& table, int n, const Vec& h) {
    const int D = static_cast<int>(table.size() / n) - 1;
    const Vec g = mirrorfilt(h);
    Vec out = take(table, n, 0, 0, n);
    for (int d = D; d >= 1; --d) {
        const int c = n >> (d - 1);
        const int f = c / 2;
        for (int j = 0; j < (1 << (d - 1)); ++j) {
            // Blocks 2j and 2j + 1 differ only in their last digit. Its shift of 2^(d - 1) samples
            // shrinks to one sample after d - 1 halvings, so a single left_shifted undoes it.
            const Vec unshifted_detail = take(table, n, d, j * c, f);
            const Vec shifted_detail = take(table, n, d, j * c + f, f);
            const Vec unshifted_smooth = take(out, n, 0, j * c, f);
            const Vec shifted_smooth = take(out, n, 0, j * c + f, f);
            Vec P = uplo(unshifted_smooth, h);
            add_into(P, left_shifted(uplo(shifted_smooth, h)));
            add_into(P, uphi(unshifted_detail, g));
            add_into(P, left_shifted(uphi(shifted_detail, g)));
            // Each branch rebuilds the same block, so the sum is twice the wanted values.
            for (double& v : P) v *= 0.5;
            // P is as long as its two children together and takes their place in out.
            put(out, n, 0, j * c, P);
        }
    }
    return out;
}

}  // namespace literal::stationary
