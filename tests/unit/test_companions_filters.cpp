// The filters by name: every table orthonormal with its vanishing moments, the right factor of
// each family, the biorthogonal pairs reconstructing through the symmetric plug-ins, and
// WaveletFilter, BiorthogonalFilters and the string inputs through the embedded host.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "kernels/companions/filters.h"
#include "tests/support/call.h"

namespace {

using namespace support;
using companions::Family;
using Vec = std::vector<double>;

// One row of the family sweep: lengths run from first to last in steps of step. The name goes to
// the plug-in and the enumerator to the kernel, so the two routes to the same table can be
// compared.
struct Named {
    const char* name;
    Family family;
    int first, last, step;
    int moments_per_tap;  // the high-pass filter has length / moments_per_tap vanishing moments
};
// The coiflets give two thirds of their length to other conditions, hence the divisor 3: length 12
// has 12 / 3 = 4 high-pass moments, where a Daubechies filter of that length has 6. Haar has no
// row here; ClosedFormsAndLookups ties it to the Daubechies filter of length 2.
const Named kFamilies[] = {
    {"daubechies", Family::daubechies, 2, 40, 2, 2},
    {"symmlet", Family::symmlet, 4, 40, 2, 2},
    {"coiflet", Family::coiflet, 6, 30, 6, 3},
};

// Copies the kernel's table into a vector so that filters compare by value. A null pointer, the
// kernel's answer to a length it does not have, becomes an empty vector, which callers can detect
// by its size.
Vec taps(Family family, int N) {
    const double* h = companions::orthonormal_filter(family, N);
    return h ? Vec(h, h + N) : Vec{};
}

TEST(CompanionFilters, EveryTableIsOrthonormalWithItsVanishingMoments) {
    for (const Named& f : kFamilies) {
        for (int N = f.first; N <= f.last; N += f.step) {
            const Vec h = taps(f.family, N);
            // This must be an ASSERT: the loops below index h up to N - 1, and a missing table
            // would leave h empty.
            ASSERT_EQ(h.size(), static_cast<size_t>(N)) << f.name << " " << N;
            double sum = 0;
            for (double v : h) sum += v;
            EXPECT_NEAR(sum, std::sqrt(2.0), 1e-14) << f.name << " " << N;
            // Orthonormality under even shifts. For N = 4, shift 0 is the sum of squares and must
            // be 1, while shift 1 is h[0]h[2] + h[1]h[3] and must be 0. From l = N / 2 on, the
            // shifted copies no longer overlap.
            for (int l = 0; l < N / 2; ++l) {
                double s = 0;
                for (int k = 0; k + 2 * l < N; ++k) s += h[k] * h[k + 2 * l];
                EXPECT_NEAR(s, l == 0 ? 1.0 : 0.0, 1e-14) << f.name << " " << N << " shift " << l;
            }
            // Moments of g(k) = (-1)^k h(k) in t = k/(N-1), a polynomial in k of the same
            // degree, so that rounding the taps cannot swamp the test.
            for (int p = 0; p < N / f.moments_per_tap; ++p) {
                double s = 0;
                // std::pow(0, 0) is 1, so p = 0 is the plain alternating sum with tap 0 included.
                // The 1.0 in the divisor keeps k / (N - 1.0) from being an integer division.
                for (int k = 0; k < N; ++k) s += (k % 2 ? -1 : 1) * std::pow(k / (N - 1.0), p) * h[k];
                EXPECT_NEAR(s, 0.0, 1e-14) << f.name << " " << N << " moment " << p;
            }
        }
    }
}

TEST(CompanionFilters, CoifletScalingFunctionsHaveVanishingMomentsAboutTapNOverThree) {
    for (int N = 6; N <= 30; N += 6) {
        const Vec h = taps(Family::coiflet, N);
        // Moment 0 is left out because it is the sum of the taps, sqrt(2) and not zero. For N = 6
        // only p = 1 remains, taken about tap 2.
        for (int p = 1; p < N / 3; ++p) {
            double s = 0;
            // Dividing by N keeps the base below 1 in magnitude, so high powers do not magnify the
            // rounding of the taps. It scales the moment without changing whether it vanishes.
            for (int k = 0; k < N; ++k) s += std::pow((k - N / 3.0) / N, p) * h[k];
            EXPECT_NEAR(s, 0.0, 1e-14) << "coiflet " << N << " moment " << p;
        }
    }
}

TEST(CompanionFilters, ClosedFormsAndLookups) {
    const double s3 = std::sqrt(3.0), s7 = std::sqrt(7.0), d4 = 4 * std::sqrt(2.0), c6 = 16 * std::sqrt(2.0);
    const Vec db4 = {(1 + s3) / d4, (3 + s3) / d4, (3 - s3) / d4, (1 - s3) / d4};
    const Vec coif6 = {(1 - s7) / c6, (5 + s7) / c6, (14 + 2 * s7) / c6, (14 - 2 * s7) / c6, (1 - s7) / c6, (-3 + s7) / c6};
    const Vec d = taps(Family::daubechies, 4), c = taps(Family::coiflet, 6);
    // The tolerance of 3e-16 is a few units in the last place for taps of this size, leaving room
    // for rounding in the closed forms but not for a table digit wrong in the 15th place.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(d[k], db4[k], 3e-16);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(c[k], coif6[k], 3e-16);
    EXPECT_EQ(taps(Family::haar, 2), taps(Family::daubechies, 2));
    EXPECT_EQ(taps(Family::haar, 2)[0], std::sqrt(0.5));
    // Each list goes past the family's range or off its step: here zero, negative, odd and above
    // 40. For the symmlets 2 is too short, and for the coiflets 4 and 8 are not multiples of 6
    // while 36 is beyond 30.
    for (int N : {0, 1, 3, 42, -2}) EXPECT_EQ(companions::orthonormal_filter(Family::daubechies, N), nullptr) << N;
    for (int N : {2, 41, 42}) EXPECT_EQ(companions::orthonormal_filter(Family::symmlet, N), nullptr) << N;
    for (int N : {4, 8, 36}) EXPECT_EQ(companions::orthonormal_filter(Family::coiflet, N), nullptr) << N;
    EXPECT_EQ(companions::orthonormal_filter(Family::haar, 4), nullptr);
    Family f = Family::haar;
    EXPECT_TRUE(companions::family_named("SymmLet", &f));
    EXPECT_EQ(f, Family::symmlet);
    // The lookup ignores case but needs the whole name: a longer word, a shortened one, an
    // abbreviation, a leading space and the empty string must all fail.
    for (const char* wrong : {"", "symmlets", "symmle", "db", " haar"}) EXPECT_FALSE(companions::family_named(wrong, &f)) << wrong;
}

// The extremal-phase factor gathers its energy fastest of all factors of the same magnitude
// response; the symmlet, another factor, gathers it more slowly and has the more nearly linear
// phase. A table of one family stored under the other would fail both.
TEST(CompanionFilters, DaubechiesIsExtremalPhaseAndSymmletTheMoreLinearPhase) {
    // Measures how far a filter is from linear phase. A pure delay gives a straight line and
    // scores 0, and the fitted slope removes the delay, so filters centred on different taps can
    // be compared.
    auto phase_deviation = [](const Vec& h) {
        // The unwrapped phase on 256 frequencies below 0.9 pi, and its largest distance from
        // the least-squares line through it.
        const int count = 256;
        std::vector<double> w(count), phase(count);
        double previous = 0;
        for (int i = 0; i < count; ++i) {
            // The grid stops short of pi because these low-pass filters have a zero there, where
            // the phase is undefined and its neighbourhood is ill-conditioned.
            w[i] = 0.9 * M_PI * (i + 1) / count;
            std::complex<double> H = 0;
            for (size_t k = 0; k < h.size(); ++k) H += h[k] * std::polar(1.0, -w[i] * static_cast<double>(k));
            // std::arg returns a value within [-pi, pi], so the loops below add or take off 2 pi
            // until the step from the previous sample is at most pi. With previous = -3.0 and a =
            // 3.1 the step is 6.1, and a becomes about -3.18. The first sample has no predecessor
            // and is kept as it is.
            double a = std::arg(H);
            while (i > 0 && a - previous > M_PI) a -= 2 * M_PI;
            while (i > 0 && a - previous < -M_PI) a += 2 * M_PI;
            phase[i] = previous = a;
        }
        double sw = 0, sp = 0, sww = 0, swp = 0;
        for (int i = 0; i < count; ++i) sw += w[i], sp += phase[i], sww += w[i] * w[i], swp += w[i] * phase[i];
        // The normal equations of the line phase = slope * w + offset, solved from the four sums
        // gathered above.
        const double slope = (count * swp - sw * sp) / (count * sww - sw * sw), offset = (sp - slope * sw) / count;
        double worst = 0;
        for (int i = 0; i < count; ++i) worst = std::max(worst, std::fabs(phase[i] - slope * w[i] - offset));
        return worst;
    };
    // Lengths 4 and 6 are left out: there the only real factors are a filter and its reversal,
    // which deviate equally from linear phase, so the strict comparison below could not hold.
    for (int N = 8; N <= 40; N += 2) {
        const Vec d = taps(Family::daubechies, N), s = taps(Family::symmlet, N);
        double ed = 0, es = 0;
        for (int m = 0; m < N; ++m) {
            ed += d[m] * d[m];
            es += s[m] * s[m];
            // Compared after every tap, not just at the end, where both energies reach 1. The
            // slack of 1e-15 absorbs rounding in those nearly equal last sums.
            EXPECT_GE(ed, es - 1e-15) << "partial energy " << m << " of length " << N;
        }
        EXPECT_LT(phase_deviation(s), phase_deviation(d)) << "length " << N;
    }
}

TEST(CompanionFilters, PerfectReconstructionThroughThePeriodicPlugins) {
    const Vec x = random_values(64, 1);
    for (const Named& f : kFamilies) {
        for (int N = f.first; N <= f.last; N += f.step) {
            // The filter used below is the plug-in's own output, as a caller would pass it on. It
            // must first equal the kernel's table bit for bit.
            const Value h = output_of("WaveletFilter", {embedded::text(f.name), scalar(N)});
            EXPECT_EQ(h.rows, 1);
            EXPECT_EQ(h.re, taps(f.family, N));
            // With 64 = 2^6 samples, L = 0 runs six steps down to one coarse coefficient, L = 3
            // three steps and L = 5 a single one. At the small levels filters of up to 40 taps are
            // longer than the block and wrap around it repeatedly.
            for (int L : {0, 3, 5}) {
                const Value y = output_of("CircDecompose", {column(x), scalar(L), h});
                const Value back = output_of("CircRecompose", {y, scalar(L), h});
                for (int i = 0; i < 64; ++i) ASSERT_NEAR(back.re[i], x[i], 1e-13) << f.name << " " << N << " L " << L;
            }
        }
    }
}

TEST(CompanionFilters, BiorthogonalPairsReconstructAtEveryLevel) {
    struct Pair {
        const char* name;
        int analysis, synthesis;
    };
    // The name gives the analysis length first, then the synthesis length, and the plug-in's two
    // outputs come in that same order.
    const Pair pairs[] = {{"5/3", 5, 3}, {"9/3", 9, 3}, {"13/3", 13, 3}, {"17/3", 17, 3}, {"9/7", 9, 7}, {"17/11", 17, 11}};
    const Value x = matrix(32, 2, random_values(64, 2));
    for (const Pair& p : pairs) {
        const embedded::Result r = run("BiorthogonalFilters", {embedded::text(p.name)}, 2);
        // Both ASSERTs guard the references taken below: a failed call or a missing output must
        // end the test before outputs is indexed.
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(r.outputs.size(), 2u);
        const Value &ht = r.outputs[0], &h = r.outputs[1];
        EXPECT_EQ(ht.rows, 1);
        EXPECT_EQ(h.rows, 1);
        ASSERT_EQ(ht.cols, p.analysis) << p.name;
        ASSERT_EQ(h.cols, p.synthesis) << p.name;
        for (const Value* f : {&ht, &h}) {
            double sum = 0;
            for (size_t k = 0; k < f->re.size(); ++k) {
                sum += f->re[k];
                // Compared exactly, not within a tolerance: mirrored taps must be the same double.
                EXPECT_EQ(f->re[k], f->re[f->re.size() - 1 - k]) << p.name << " is not symmetric";
            }
            EXPECT_NEAR(sum, std::sqrt(2.0), 1e-15) << p.name;
        }
        // The columns have 32 = 2^5 samples, so L = 0 runs five steps and L = 5 none, which checks
        // that the pair passes through unchanged there.
        for (int L = 0; L <= 5; ++L) {
            const Value wc = output_of("SymmetricDecompose", {x, scalar(L), ht, h});
            const Value back = output_of("SymmetricRecompose", {wc, scalar(L), ht, h});
            for (size_t i = 0; i < x.re.size(); ++i) ASSERT_NEAR(back.re[i], x.re[i], 1e-13) << p.name << " L " << L;
        }
    }
    const embedded::Result r = run("BiorthogonalFilters", {embedded::text("5/3")}, 2);
    const double r2 = std::sqrt(2.0);
    const Vec ht = {-r2 / 8, r2 / 4, 3 * r2 / 4, r2 / 4, -r2 / 8}, h = {r2 / 4, r2 / 2, r2 / 4};
    // Each tolerance is about one unit in the last place of the filter's largest tap: 2.2e-16 for
    // 3 sqrt(2) / 4, just above 1, and 1.1e-16 for sqrt(2) / 2 in the shorter filter below.
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(r.outputs[0].re[k], ht[k], 2.3e-16);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.outputs[1].re[k], h[k], 1.2e-16);
}

TEST(CompanionFilters, MessagesInTheirOrder) {
    using embedded::ElementClass;
    using embedded::text;
    // Each row gives the plug-in, its inputs, the number of outputs asked for and the exact
    // message. Some rows break two rules to fix which is reported: 'db' with an empty length must
    // complain of the family. The length 4294967298 is 2^32 + 2, which would pass as 2 if it were
    // cut to 32 bits before the check.
    const ErrorCase cases[] = {
        {"WaveletFilter", {}, 1, "WaveletFilter requires one or two input arguments."},
        {"WaveletFilter", {text("haar"), scalar(2), scalar(2)}, 1, "WaveletFilter requires one or two input arguments."},
        {"WaveletFilter", {text("haar")}, 0, "WaveletFilter requires one output argument."},
        {"WaveletFilter", {text("haar")}, 2, "WaveletFilter requires one output argument."},
        {"WaveletFilter", {scalar(4), scalar(4)}, 1, "WaveletFilter requires a string for the family"},
        {"WaveletFilter", {text("db"), zeros(0, 0)}, 1, "WaveletFilter requires family 'haar', 'daubechies', 'symmlet' or 'coiflet'"},
        {"WaveletFilter", {text("daubechies"), of_class(scalar(4), ElementClass::int32)}, 1, "WaveletFilter requires full double arrays"},
        {"WaveletFilter", {text("daubechies"), zeros(0, 1)}, 1, "WaveletFilter requires a nonempty length"},
        {"WaveletFilter", {text("haar"), scalar(4)}, 1, "WaveletFilter requires N = 2 for 'haar'"},
        {"WaveletFilter", {text("daubechies")}, 1, "WaveletFilter requires N = 2, 4, ..., 40 for 'daubechies'"},
        {"WaveletFilter", {text("daubechies"), scalar(4.5)}, 1, "WaveletFilter requires N = 2, 4, ..., 40 for 'daubechies'"},
        {"WaveletFilter", {text("daubechies"), scalar(kNaN)}, 1, "WaveletFilter requires N = 2, 4, ..., 40 for 'daubechies'"},
        {"WaveletFilter", {text("daubechies"), scalar(4294967298.0)}, 1, "WaveletFilter requires N = 2, 4, ..., 40 for 'daubechies'"},
        {"WaveletFilter", {text("symmlet"), scalar(2)}, 1, "WaveletFilter requires N = 4, 6, ..., 40 for 'symmlet'"},
        {"WaveletFilter", {text("coiflet"), scalar(-kInf)}, 1, "WaveletFilter requires N = 6, 12, 18, 24 or 30 for 'coiflet'"},
        {"BiorthogonalFilters", {}, 2, "BiorthogonalFilters requires one input argument."},
        {"BiorthogonalFilters", {text("9/7")}, 1, "BiorthogonalFilters requires two output arguments."},
        {"BiorthogonalFilters", {text("9/7")}, 3, "BiorthogonalFilters requires two output arguments."},
        {"BiorthogonalFilters", {scalar(97)}, 2, "BiorthogonalFilters requires a string for the name"},
        {"BiorthogonalFilters", {text("9/5")}, 2, "BiorthogonalFilters requires name '5/3', '9/3', '13/3', '17/3', '9/7' or '17/11'"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(error_of(c.plugin, c.inputs, c.nlhs), c.message) << c.message;
}

// A string is a char array of any shape read in storage order; texts that no host gives as
// plain ASCII of at most 31 characters match no name.
TEST(CompanionStrings, CharArraysReadInStorageOrderAndOddTextsMatchNothing) {
    using embedded::text;
    const Value d4 = output_of("WaveletFilter", {text("daubechies"), scalar(4)});
    // The same ten letters as a 10 x 1 array in capitals: neither shape nor case may change the
    // filter.
    Value as_column = text("DAUBECHIES");
    as_column.rows = 10;
    as_column.cols = 1;
    EXPECT_EQ(output_of("WaveletFilter", {as_column, scalar(4)}).re, d4.re);
    Value with_nul = text("haar");
    // The added zero is a fifth character, so cols must grow with it. A comparison that stopped at
    // the first NUL would take this text for 'haar'.
    with_nul.re.push_back(0);
    with_nul.cols = 5;
    Value accented = text("haar");
    accented.re[1] = 0xE4;
    Value long_name = text(std::string(31, 'a'));
    Value longer_name = text("haar" + std::string(40, ' '));
    for (const Value& name : {text(""), with_nul, accented, long_name, longer_name, text("haar ")})
        EXPECT_EQ(error_of("WaveletFilter", {name}), "WaveletFilter requires family 'haar', 'daubechies', 'symmlet' or 'coiflet'");
    // These numbers are the character codes of "haar", but the array is double. The class decides,
    // so the message is the one for a non-string and not the one for an unknown family.
    EXPECT_EQ(error_of("WaveletFilter", {embedded::row({104, 97, 97, 114})}), "WaveletFilter requires a string for the family");
}

// The embedded host's string operation, seen from a gateway of the test's own: the first
// output holds its result for a buffer of the size given as input 2, then the characters.
TEST(CompanionStrings, TheHostCopiesWhatFitsAndSaysWhetherAllDid) {
    const embedded::Entry probe = [](int, mxArray* plhs[], int, const mxArray* prhs[]) {
        // Fifteen letters and the terminator fill all 16 bytes. The x marks show up in the output
        // wherever the host wrote nothing.
        char buffer[16] = "xxxxxxxxxxxxxxx";
        const int size = static_cast<int>(mxGetPr(prhs[1])[0]);
        const int status = mxGetString_700(prhs[0], buffer, size);
        // 17 values: the status, the mxIsChar flag and the first 15 bytes of the buffer.
        plhs[0] = mxCreateDoubleMatrix_700(1, 17, 0);
        double* out = mxGetPr(plhs[0]);
        out[0] = status;
        out[1] = mxIsChar(prhs[0]) ? 1 : 0;
        // The cast to unsigned char keeps a byte above 127 from arriving as a negative number.
        for (int i = 0; i < 15; ++i) out[2 + i] = static_cast<unsigned char>(buffer[i]);
    };
    struct Case {
        Value input;
        int size;
        double status;
        const char* copied;
    };
    Value accented = embedded::text("ab");
    // A code that does not fit in a byte. Cutting it to 8 bits would give 'c'; the expected text
    // "a?" requires a question mark instead.
    accented.re[1] = 0x100 + 'c';
    // The size counts the terminator: "soft" fits in 5 bytes with status 0, while 4 bytes hold
    // "sof" and give status 1. A numeric array also gives status 1, and its expected empty text
    // means that the first x was overwritten by a terminator.
    const Case cases[] = {
        {embedded::text("soft"), 16, 0, "soft"},
        {embedded::text("soft"), 5, 0, "soft"},
        {embedded::text("soft"), 4, 1, "sof"},
        {embedded::text(""), 16, 0, ""},
        {accented, 16, 0, "a?"},
        {embedded::row({115, 111}), 16, 1, ""},
    };
    for (const Case& c : cases) {
        const embedded::Result r = embedded::call(probe, 1, {c.input, scalar(c.size)});
        ASSERT_TRUE(r.ok) << r.message;
        const Vec& out = r.outputs[0].re;
        EXPECT_EQ(out[0], c.status) << c.copied;
        EXPECT_EQ(out[1], c.input.element == embedded::ElementClass::char_ ? 1 : 0);
        std::string copied;
        // Reads up to the first zero, so a copy without its terminator would drag the x marks
        // along and fail the comparison.
        for (int i = 2; i < 17 && out[i] != 0; ++i) copied += static_cast<char>(out[i]);
        EXPECT_EQ(copied, c.copied);
    }
}

}  // namespace
