#!/usr/bin/env python3
"""Writes kernels/companions/filter_tables.cpp: the filters of WaveletFilter and
BiorthogonalFilters, computed at 80 significant digits and rounded once to double.

    make-filter-tables.py OUTPUT.cpp       write the tables, print how they compare

Needs mpmath (Debian: python3-mpmath) and, for the branch choices below and the comparison,
PyWavelets (python3-pywt); run it with Debian's /usr/bin/python3.

How each table is made, all in mpmath at 80 digits:

- daubechies N (N = 2K): the spectral factor of |m0|^2 = cos^2K(w/2) P_K(sin^2(w/2)),
  P_K(y) = sum_{k<K} C(K-1+k, k) y^k, with every zero of the factor taken inside the unit
  circle (extremal phase), scaled to sum sqrt(2).
- symmlet N: the same factor with, for each real zero and each conjugate pair of zeros of
  P_K, the zero inside or outside the unit circle. Of the 2^r choices the least asymmetric
  one is the classical table's: the choice is the one whose filter lies nearest to
  PyWavelets' symN (it lies within 2e-11 of it; the next choice is far away), so the
  branch comes from the classical tables and every digit from the factorisation.
- coiflet N (N = 6K): the solution of sum h = sqrt(2), sum_k h(k) h(k+2l) = delta(l),
  sum_k (-1)^k k^p h(k) = 0 for p < 2K and sum_k (k - 2K)^p h(k) = 0 for 0 < p < 2K, by
  Gauss-Newton from PyWavelets' coifK (which picks the solution; it lies within 1e-16).
- biorthogonal spline pairs 5/3, 9/3, 13/3, 17/3: h = sqrt(2) cos^2(w/2) and
  ht = sqrt(2) cos^(2K-2)(w/2) P_K(sin^2(w/2)), K = 2, 3, 4, 5: exact rationals times sqrt(2).
- biorthogonal 9/7 and 17/11 (Cohen-Daubechies-Feauveau): P_4 and P_7 split into two real
  factors, each 1 at y = 0. The synthesis filter is h = sqrt(2) cos^4(w/2) (1 - y/r) with the
  real zero r of P_4 (9/7), or sqrt(2) cos^6(w/2) times the factor of the conjugate pair
  -0.1246 +- 0.2832i of P_7 (17/11); the analysis filter ht takes the other zeros and the
  rest of cos^2K(w/2). These are the classical splits (PyWavelets' bior4.4 and bior6.8).
"""

import itertools
import sys

import mpmath as mp

mp.mp.dps = 80
TOLERANCE = mp.mpf(10) ** -40

try:
    import pywt
except ImportError:  # the branch choices need it
    sys.exit("make-filter-tables.py needs PyWavelets (python3-pywt); run it with /usr/bin/python3")


def to_double(x):
    """x rounded once to the nearest double (from 45 digits, far beyond a double's 17)."""
    return float(mp.nstr(x, 45, strip_zeros=False))


# ---- orthonormal filters ---------------------------------------------------------------------

def p_coefficients(K):
    return [mp.binomial(K - 1 + k, k) for k in range(K)]


def zero_groups(K):
    """The zeros of P_K in z: for each real zero y of P_K and each conjugate pair, the zeros
    inside the unit circle of z^2 - (2 - 4y) z + 1, a pair's two together."""
    if K == 1:
        return []
    ys = mp.polyroots(p_coefficients(K)[::-1], maxsteps=800, extraprec=600)
    groups, used = [], [False] * len(ys)
    for i, y in enumerate(ys):
        if used[i]:
            continue
        used[i] = True
        b = 2 - 4 * y
        root = mp.sqrt(b * b - 4)
        z = (b + root) / 2
        if abs(z) >= 1:
            z = (b - root) / 2
        if abs(mp.im(y)) < TOLERANCE:
            groups.append([mp.re(z)])
            continue
        for j in range(i + 1, len(ys)):
            if not used[j] and abs(ys[j] - mp.conj(y)) < mp.mpf(10) ** -30:
                used[j] = True
                break
        else:
            raise RuntimeError("no conjugate for a complex zero")
        groups.append([z, mp.conj(z)])
    return groups


def polynomial_times(p, q):
    r = [mp.mpf(0)] * (len(p) + len(q) - 1)
    for i, a in enumerate(p):
        for j, b in enumerate(q):
            r[i + j] += a * b
    return r


def spectral_factor(K, choice, groups):
    """(1 + x)^K times prod (1 - z x) over the chosen zeros, scaled to sum sqrt(2)."""
    p = [mp.mpc(1)]
    for group, outside in zip(groups, choice):
        for z in group:
            p = polynomial_times(p, [mp.mpc(1), -(1 / z if outside else z)])
    for _ in range(K):
        p = polynomial_times(p, [mp.mpc(1), mp.mpc(1)])
    h = [mp.re(c) for c in p]
    s = sum(h)
    return [c * mp.sqrt(2) / s for c in h]


def daubechies(N):
    K = N // 2
    groups = zero_groups(K)
    return spectral_factor(K, [0] * len(groups), groups)


def symmlet(N):
    K = N // 2
    groups = zero_groups(K)
    classical = pywt.Wavelet("sym%d" % K).rec_lo
    best = None
    for choice in itertools.product([0, 1], repeat=len(groups)):
        h = spectral_factor(K, choice, groups)
        distance = max(abs(to_double(a) - b) for a, b in zip(h, classical))
        if best is None or distance < best[0]:
            best = (distance, h)
    if best[0] > 1e-10:
        raise RuntimeError("symmlet %d: no choice of zeros near the classical table" % N)
    return best[1]


def coiflet_equations(h, K):
    N = len(h)
    f = [sum(h) - mp.sqrt(2)]
    for l in range(N // 2):
        f.append(sum(h[k] * h[k + 2 * l] for k in range(N - 2 * l)) - (1 if l == 0 else 0))
    for p in range(2 * K):
        f.append(sum((-1) ** k * mp.mpf(k) ** p * h[k] for k in range(N)))
    for p in range(1, 2 * K):
        f.append(sum((mp.mpf(k) - 2 * K) ** p * h[k] for k in range(N)))
    return f


def coiflet_jacobian(h, K):
    N = len(h)
    rows = [[mp.mpf(1)] * N]
    for l in range(N // 2):
        row = [mp.mpf(0)] * N
        for k in range(N - 2 * l):
            row[k] += h[k + 2 * l]
            row[k + 2 * l] += h[k]
        rows.append(row)
    for p in range(2 * K):
        rows.append([(-1) ** k * mp.mpf(k) ** p for k in range(N)])
    for p in range(1, 2 * K):
        rows.append([(mp.mpf(k) - 2 * K) ** p for k in range(N)])
    return rows


def coiflet(N):
    K = N // 6
    h = [mp.mpf(x) for x in pywt.Wavelet("coif%d" % K).rec_lo]
    for _ in range(20):
        f = mp.matrix(coiflet_equations(h, K))
        J = mp.matrix(coiflet_jacobian(h, K))
        step = mp.lu_solve(J.T * J, -(J.T * f))
        h = [h[i] + step[i] for i in range(N)]
        if mp.norm(step) < mp.mpf(10) ** -55:
            break
    if mp.norm(mp.matrix(coiflet_equations(h, K))) > TOLERANCE:
        raise RuntimeError("coiflet %d: Gauss-Newton did not converge" % N)
    return h


def check_orthonormal(name, h, moments):
    N = len(h)
    worst = abs(sum(h) - mp.sqrt(2))
    for l in range(N // 2):
        worst = max(worst, abs(sum(h[k] * h[k + 2 * l] for k in range(N - 2 * l)) - (1 if l == 0 else 0)))
    for p in range(moments):
        worst = max(worst, abs(sum((-1) ** k * mp.mpf(k) ** p * h[k] for k in range(N))))
    if worst > TOLERANCE:
        raise RuntimeError("%s: residual %s" % (name, mp.nstr(worst, 3)))


# ---- biorthogonal pairs ------------------------------------------------------------------

COS2 = [mp.mpf(1) / 4, mp.mpf(1) / 2, mp.mpf(1) / 4]  # cos^2(w/2) as a symmetric Laurent polynomial
SIN2 = [-mp.mpf(1) / 4, mp.mpf(1) / 2, -mp.mpf(1) / 4]  # sin^2(w/2)


def power(p, k):
    r = [mp.mpf(1)]
    for _ in range(k):
        r = polynomial_times(r, p)
    return r


def in_sin2(coefficients):
    """sum c_k sin^2k(w/2) as a symmetric Laurent polynomial of 2 deg + 1 taps."""
    degree = len(coefficients) - 1
    total = [mp.mpf(0)] * (2 * degree + 1)
    for k, c in enumerate(coefficients):
        for i, v in enumerate(power(SIN2, k)):
            total[degree - k + i] += c * v
    return total


def factor(zeros):
    """prod (1 - y / r) over the zeros, its real coefficients in y."""
    p = [mp.mpc(1)]
    for r in zeros:
        p = polynomial_times(p, [mp.mpc(1), -1 / r])
    return [mp.re(c) for c in p]


def spline_pair(K):
    analysis = polynomial_times(power(COS2, K - 1), in_sin2(p_coefficients(K)))
    synthesis = COS2
    return [x * mp.sqrt(2) for x in analysis], [x * mp.sqrt(2) for x in synthesis]


def cdf_pair(K, synthesis_cos, pick):
    zeros = mp.polyroots(p_coefficients(K)[::-1], maxsteps=800, extraprec=600)
    chosen = [z for z in zeros if pick(z)]
    others = [z for z in zeros if not pick(z)]
    synthesis = polynomial_times(power(COS2, synthesis_cos), in_sin2(factor(chosen)))
    analysis = polynomial_times(power(COS2, K - synthesis_cos), in_sin2(factor(others)))
    return [x * mp.sqrt(2) for x in analysis], [x * mp.sqrt(2) for x in synthesis]


def check_pair(name, analysis, synthesis):
    # Perfect reconstruction: ht(w) h(w) + ht(w + pi) h(w + pi) = 2 for the two responses,
    # i.e. the product's even-offset coefficients are 1 at the centre and 0 elsewhere.
    product = polynomial_times(analysis, synthesis)
    centre = (len(product) - 1) // 2
    worst = abs(sum(analysis) - mp.sqrt(2)) + abs(sum(synthesis) - mp.sqrt(2))
    for i, c in enumerate(product):
        if (i - centre) % 2 == 0:
            worst = max(worst, abs(c - (1 if i == centre else 0)))
    for f in (analysis, synthesis):
        worst = max(worst, max(abs(a - b) for a, b in zip(f, f[::-1])))
    if worst > TOLERANCE:
        raise RuntimeError("%s: residual %s" % (name, mp.nstr(worst, 3)))


# ---- output ------------------------------------------------------------------------------

def ulps(a, b):
    import struct
    ia = struct.unpack("<q", struct.pack("<d", a))[0]
    ib = struct.unpack("<q", struct.pack("<d", b))[0]
    return abs(ia - ib)


def array(name, values):
    lines = []
    row = []
    for v in values:
        row.append(repr(v))
        if len(row) == 3:
            lines.append("    " + ", ".join(row) + ",")
            row = []
    if row:
        lines.append("    " + ", ".join(row) + ",")
    return "constexpr double %s[%d] = {\n%s\n};\n" % (name, len(values), "\n".join(lines))


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__.strip())
    out = []
    report = []
    orthonormal = []  # (family, N, array name)
    for N in range(2, 41, 2):
        h = daubechies(N)
        check_orthonormal("daubechies %d" % N, h, N // 2)
        orthonormal.append(("daubechies", N, "kDaubechies%d" % N, h, pywt.Wavelet("db%d" % (N // 2)).rec_lo))
    for N in range(4, 41, 2):
        h = symmlet(N)
        check_orthonormal("symmlet %d" % N, h, N // 2)
        orthonormal.append(("symmlet", N, "kSymmlet%d" % N, h, pywt.Wavelet("sym%d" % (N // 2)).rec_lo))
    for N in range(6, 31, 6):
        h = coiflet(N)
        check_orthonormal("coiflet %d" % N, h, N // 3)
        orthonormal.append(("coiflet", N, "kCoiflet%d" % N, h, pywt.Wavelet("coif%d" % (N // 6)).rec_lo))

    pairs = []  # (label, array stem, analysis, synthesis, PyWavelets name)
    for K, label, pywt_name in ((2, "5/3", "bior2.2"), (3, "9/3", "bior2.4"), (4, "13/3", "bior2.6"),
                                (5, "17/3", "bior2.8")):
        a, s = spline_pair(K)
        pairs.append((label, "Spline%d_3" % len(a), a, s, pywt_name))
    a, s = cdf_pair(4, 2, lambda z: abs(mp.im(z)) < TOLERANCE)
    pairs.append(("9/7", "Cdf9_7", a, s, "bior4.4"))
    a, s = cdf_pair(7, 3, lambda z: -0.2 < mp.re(z) < 0)
    pairs.append(("17/11", "Cdf17_11", a, s, "bior6.8"))
    for label, _, a, s, _ in pairs:
        check_pair(label, a, s)

    out.append("// Generated by tools/make-filter-tables.py from the mathematics of each filter, computed at")
    out.append("// 80 digits and rounded once to double; do not edit, run the script again.")
    out.append('#include "kernels/companions/filter_tables.h"')
    out.append("")
    out.append("namespace companions {")
    out.append("")
    out.append("namespace {")
    out.append("")
    for family, N, name, h, ref in orthonormal:
        d = [to_double(x) for x in h]
        out.append(array(name, d))
        report.append("%-10s %2d  largest difference from PyWavelets %.1e (%d units in the last place)"
                      % (family, N, max(abs(a - b) for a, b in zip(d, ref)), max(ulps(a, b) for a, b in zip(d, ref))))
    for label, stem, a, s, pywt_name in pairs:
        da = [to_double(x) for x in a]
        ds = [to_double(x) for x in s]
        out.append(array("k%sAnalysis" % stem, da))
        out.append(array("k%sSynthesis" % stem, ds))
        w = pywt.Wavelet(pywt_name)
        ra = [x for x in w.dec_lo if x != 0][: len(da)]
        rs = [x for x in w.rec_lo if x != 0][: len(ds)]
        report.append("%-10s %5s  largest difference from PyWavelets %.1e / %.1e" % (
            "pair", label, max(abs(x - y) for x, y in zip(da, ra)), max(abs(x - y) for x, y in zip(ds, rs))))
    out.append("}  // namespace")
    out.append("")
    out.append("const OrthonormalTable kOrthonormalTables[] = {")
    for family, N, name, _, _ in orthonormal:
        out.append("    {Family::%s, %d, %s}," % (family, N, name))
    out.append("};")
    out.append("const int kOrthonormalTableCount = %d;" % len(orthonormal))
    out.append("")
    out.append("const BiorthogonalTable kBiorthogonalTables[] = {")
    for label, stem, a, s, _ in pairs:
        out.append('    {"%s", k%sAnalysis, %d, k%sSynthesis, %d},' % (label, stem, len(a), stem, len(s)))
    out.append("};")
    out.append("const int kBiorthogonalTableCount = %d;" % len(pairs))
    out.append("")
    out.append("}  // namespace companions")
    with open(argv[1], "w") as f:
        f.write("\n".join(out) + "\n")
    print("\n".join(report))


if __name__ == "__main__":
    main(sys.argv)
