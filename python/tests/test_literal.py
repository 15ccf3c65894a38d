"""Slow literal versions written straight from the definitions (every index reduced mod n, the
terms added in the defined order), which the fast kernels must match bit for bit through the
Python functions; and the transforms whose constants are not the exact ones, by their formulas
within the documented accuracy."""
import math

import numpy as np
import pytest

import cascade
from conftest import H4, assert_same_bits, noise


def downlo(x, h):
    n = len(x)
    out = []
    for i in range(n // 2):
        s = 0.0
        for k in range(len(h)):
            s += h[k] * x[(2 * i + k) % n]
        out.append(s)
    return out


def downhi(x, h):
    n = len(x)
    g = [(-1) ** k * h[k] for k in range(len(h))]
    out = []
    for i in range(n // 2):
        s = 0.0
        for k in range(len(g)):
            s += g[k] * x[(2 * i + 1 - k) % n]
        out.append(s)
    return out


def dpwt(x, level, h):
    """Periodic wavelet transform: split the running coarse block, finest level first."""
    y = list(x)
    b = len(y)
    J = b.bit_length() - 1
    for _ in range(J - 1, max(level, 0) - 1, -1):
        block = y[:b]
        y[: b // 2], y[b // 2: b] = downlo(block, h), downhi(block, h)
        b //= 2
    return np.array(y)


def dpwt2(image, level, h):
    """2-D: each level filters the top-left block down its columns, then along its rows."""
    a = np.array(image, dtype=float)
    b = a.shape[0]
    J = b.bit_length() - 1
    for _ in range(J - 1, max(level, 0) - 1, -1):
        s = b // 2
        for c in range(b):
            column = list(a[:b, c])
            a[:s, c], a[s:b, c] = downlo(column, h), downhi(column, h)
        for r in range(b):
            row = list(a[r, :b])
            a[r, :s], a[r, s:b] = downlo(row, h), downhi(row, h)
        b = s
    return a


@pytest.mark.parametrize("n, level, taps", [(32, 1, 8), (16, 0, 4), (8, -2, 20), (4, 0, 2)])
def test_circ_decompose_is_the_literal_transform(n, level, taps):
    h = cascade.wavelet_filter("daubechies", taps)
    x = noise((3, n), n, special=False)
    got = cascade.circ_decompose(x, level, h)
    for signal, row in zip(x, got):
        assert_same_bits(row, dpwt(list(signal), level, list(h)))
    assert_same_bits(cascade.lowpass_decimate(x[0], h), np.array(downlo(list(x[0]), list(h))))
    assert_same_bits(cascade.highpass_decimate(x[0], h), np.array(downhi(list(x[0]), list(h))))


def test_circ_decompose2d_is_the_literal_transform():
    image = noise((8, 8), 11, special=False)
    assert_same_bits(cascade.circ_decompose2d(image, 1, H4), dpwt2(image, 1, list(H4)))
    stack = noise((2, 3, 4, 4), 12, special=False)
    got = cascade.circ_decompose2d(stack, 0, H4)
    for i in np.ndindex(2, 3):
        assert_same_bits(got[i], dpwt2(stack[i], 0, list(H4)))


def test_thresholds_and_noise_level_are_their_definitions():
    c = np.concatenate([noise(40, 13, special=False) * 3, [0.0, -0.0, 1.0, -1.0, np.inf, -np.inf]])
    t = 1.0
    hard = np.where(np.abs(c) > t, c, 0.0)
    soft = np.where(np.abs(c) > t, np.where(c > 0, c - t, c + t), 0.0)
    assert_same_bits(cascade.threshold_coefficients(c, t, "hard"), hard)
    assert_same_bits(cascade.threshold_coefficients(c, t, "soft"), soft)
    assert np.isnan(cascade.threshold_coefficients([np.nan], t, "soft")[0])

    y = noise((3, 32), 14, special=False)
    d = np.sort(np.abs(y[:, 16:]), axis=-1)
    want = (d[:, 7] / 2.0 + d[:, 8] / 2.0) / 0.6745  # the two middle values halved and added
    assert_same_bits(cascade.noise_level(y), want)
    assert_same_bits(cascade.noise_level(y.T, axis=0), want)


def test_level_ranges_are_their_definitions():
    assert_same_bits(cascade.level_range(3), np.arange(9.0, 17.0))
    assert_same_bits(cascade.level_range(2.5, "coarse"), np.arange(1.0, 9.0))
    r, c = cascade.level_range2d(2, "columns")
    assert_same_bits(r, np.arange(5.0, 9.0))
    assert_same_bits(c, np.arange(1.0, 5.0))


def dct2(x):
    n = len(x)
    return np.array([math.sqrt(2 / n) * (1 / math.sqrt(2) if k == 0 else 1.0) *
                     sum(x[j] * math.cos(math.pi * (2 * j + 1) * k / (2 * n)) for j in range(n)) for k in range(n)])


def dst2(x):
    n = len(x)
    return np.array([math.sqrt(2 / n) * (1 / math.sqrt(2) if k == n - 1 else 1.0) *
                     sum(x[j] * math.sin(math.pi * (2 * j + 1) * (k + 1) / (2 * n)) for j in range(n)) for k in range(n)])


def dct4(x):
    n = len(x)
    return np.array([math.sqrt(2 / n) * sum(x[j] * math.cos(math.pi * (2 * j + 1) * (2 * k + 1) / (4 * n))
                                            for j in range(n)) for k in range(n)])


@pytest.mark.parametrize("n", [4, 8, 32])
def test_trigonometric_transforms_by_their_formulas(n):
    # The fast transforms' angle constants differ from pi by about 1e-9 (the DCT-IV's from
    # 2 pi by about 1e-15): each agrees with its formula to that accuracy, no more.
    x = noise(n, n, special=False)
    norm = np.linalg.norm(x)
    assert np.max(np.abs(cascade.cosine_transform2(x) - dct2(x))) < 1e-9 * norm
    assert np.max(np.abs(cascade.cosine_transform3(dct2(x)) - x)) < 1e-9 * norm
    assert np.max(np.abs(cascade.sine_transform2(x) - dst2(x))) < 1e-9 * norm
    assert np.max(np.abs(cascade.sine_transform3(dst2(x)) - x)) < 1e-9 * norm
    assert np.max(np.abs(cascade.cosine_transform4(x) - dct4(x))) < 1e-13 * norm
    assert_same_bits(cascade.cosine_transform2([1.0, 0.0]), np.array([0.707106781186547, 0.707106781186547]))
