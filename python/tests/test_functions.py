"""Every function against its plug-in, bit for bit, with its axis and dimension handling; the
numpy conventions (conversions, new arrays, complex refused); the plug-ins' messages."""
import os
import subprocess

import numpy as np
import pytest

import cascade
from cascade import _native
from conftest import ENTRIES, H, H4, HT, assert_same_bits, noise, plugin, reference

TABLE = cascade.subband_tree(noise(32, 5, special=False), 3, H4)

# name: (arguments, keywords) of one call with several signals (images, tables) laid out
# along an axis that is not always the last.
CASES = {
    "circ_decompose": ((noise((3, 16, 2)), 1, H4), {"axis": 1}),
    "circ_recompose": ((noise((8, 3, 2)), 0.5, H4), {"axis": 0}),
    "lowpass_decimate": ((noise((4, 16)), H4), {}),
    "highpass_decimate": ((noise((16, 3)), H4), {"axis": 0}),
    "lowpass_expand": ((noise((2, 3, 8)), H4), {"axis": -1}),
    "highpass_expand": ((noise((8, 2, 2)), H4), {"axis": 0}),
    "circ_decompose2d": ((noise((8, 2, 3, 8)), 1, H4), {"axes": (3, 0)}),
    "circ_recompose2d": ((noise((3, 8, 8)), 1, H4), {}),
    "stationary_decompose": ((noise((3, 16)), 2, H4), {}),
    "stationary_recompose": ((noise((2, 16, 3)), H4), {}),
    "symmetric_decompose": ((noise((16, 3)), 1, HT, H), {"axis": 0}),
    "symmetric_recompose": ((noise((2, 2, 16)), 2, HT, H), {}),
    "subband_tree": ((noise((2, 16)), 3, H4), {}),
    "subband_rebuild": ((noise((3, 16, 4)), H4), {}),
    "cosine_transform2": ((noise((3, 32)),), {}),
    "cosine_transform3": ((noise((32, 3)),), {"axis": 0}),
    "sine_transform2": ((noise((2, 2, 16)),), {"axis": 2}),
    "sine_transform3": ((noise((3, 16)),), {}),
    "cosine_transform4": ((noise((16, 2, 3)),), {"axis": 0}),
    "local_cosine_tree": ((noise((2, 32)), 2), {}),
    "local_cosine_rebuild": ((noise((2, 32, 3)),), {}),
    "block_mean_decompose": ((noise((2, 27)), 1, 2), {}),
    "block_mean_recompose": ((noise((2, 54)), 1, 2), {}),
    "block_median_decompose": ((noise((27, 2)), 2, 2), {"axis": 0}),
    "block_median_recompose": ((noise((2, 19)), 1, 0), {}),
    "nonlinear_subdivide": ((noise((3, 5)), 2), {}),
    "linear_subdivide": ((noise((5, 3)), 2), {"axis": 0}),
    "wavelet_filter": (("symmlet", 8), {}),
    "biorthogonal_filters": (("17/11",), {}),
    "level_range": ((3, "coarse"), {}),
    "level_range2d": ((2, "diagonal"), {}),
    "noise_level": ((noise((3, 16, 2)),), {"axis": 1}),
    "threshold_coefficients": ((noise((3, 4, 5)), 0.3, "hard"), {}),
    "packet_best_basis": ((TABLE, "lp", 1.5), {}),
    "packet_basis_table": ((TABLE, cascade.packet_best_basis(TABLE, "l1")[0]), {}),
}


def test_one_function_for_every_plugin():
    assert sorted(e.plugin for e in ENTRIES.values()) == sorted(_native.plugins())
    assert sorted(CASES) == sorted(ENTRIES)
    assert all(callable(getattr(cascade, name)) for name in ENTRIES)


def assert_result(got, want):
    if isinstance(want, tuple):
        assert isinstance(got, tuple) and len(got) == len(want)
        for g, w in zip(got, want):
            assert_same_bits(g, w)
    else:
        assert_same_bits(got, want)


@pytest.mark.parametrize("name", sorted(CASES))
def test_same_bits_as_the_plugin_on_every_item(name):
    args, keywords = CASES[name]
    assert_result(getattr(cascade, name)(*args, **keywords), reference(name, args, **keywords))


PER_SIGNAL = sorted(n for n in CASES if ENTRIES[n].kind in ("columns", "signals", "tables", "levels"))


@pytest.mark.parametrize("name", PER_SIGNAL)
def test_one_signal_is_the_plugins_row(name):
    args, keywords = CASES[name]
    axis = keywords.get("axis", -1)
    x = np.moveaxis(args[0], axis, -1).reshape(-1, args[0].shape[axis])[0]  # the first signal
    got = getattr(cascade, name)(x, *args[1:])
    want = plugin(ENTRIES[name].plugin, x.reshape(1, -1), *args[1:],
                  *([np.zeros((0, 0))] if name == "local_cosine_tree" else []))[0]
    if ENTRIES[name].kind == "levels":
        assert isinstance(got, np.float64)
        want = want[0, 0]
    elif ENTRIES[name].kind != "tables":
        want = want.reshape(-1)
    assert_same_bits(got, want)


@pytest.mark.parametrize("name", ["circ_decompose2d", "circ_recompose2d"])
@pytest.mark.parametrize("axes", [(-2, -1), (1, 0)])
def test_one_image_is_the_plugins_matrix(name, axes):
    x = noise((8, 8), 7)
    assert_same_bits(getattr(cascade, name)(x, 2, H4, axes=axes), reference(name, (x, 2, H4), axes=axes))


@pytest.mark.parametrize("name, args", [("stationary_recompose", (H4,)), ("subband_rebuild", (H4,)),
                                        ("local_cosine_rebuild", ())])
def test_one_table_is_the_plugins_matrix(name, args):
    table = noise((16, 4), 8)
    got = getattr(cascade, name)(table, *args)
    assert got.shape == (16,)
    assert_same_bits(got, plugin(ENTRIES[name].plugin, table, *args)[0].reshape(-1))


@pytest.mark.parametrize("shape, axis", [((3, 1), -1), ((1, 4), 0), ((2, 1, 3), 1)])
def test_signals_of_one_value_are_not_taken_for_a_row(shape, axis):
    # An n x count matrix with n = 1 would be one row signal to the per-column plug-ins.
    x = noise(shape, special=False)
    for name, args in (("circ_decompose", (0, H4)), ("symmetric_decompose", (0, HT, H)),
                       ("cosine_transform2", ())):
        assert_same_bits(getattr(cascade, name)(x, *args, axis=axis), reference(name, (x,) + args, axis=axis))


def test_arrays_beyond_one_calls_int_range_go_in_pieces(monkeypatch):
    # A stack of signals whose n x count matrix, or values whose count, a plug-in could not
    # take in one call (2^31 elements): the same bits, in pieces (here made small).
    x = noise((5, 16))
    want = [cascade.circ_decompose(x, 1, H4), cascade.noise_level(x), cascade.threshold_coefficients(x, 0.5, "soft")]
    monkeypatch.setattr(cascade._functions, "_MOST", 30)
    got = [cascade.circ_decompose(x, 1, H4), cascade.noise_level(x), cascade.threshold_coefficients(x, 0.5, "soft")]
    for g, w in zip(got, want):
        assert_same_bits(g, w)


def test_no_signals_give_empty_results_after_the_checks():
    assert cascade.circ_decompose(np.zeros((0, 8)), 1, H4).shape == (0, 8)
    assert cascade.lowpass_decimate(np.zeros((2, 0, 8)), H4).shape == (2, 0, 4)
    assert cascade.subband_tree(np.zeros((0, 8)), 2, H4).shape == (0, 8, 3)
    assert cascade.noise_level(np.zeros((0, 8))).shape == (0,)
    assert cascade.circ_decompose2d(np.zeros((0, 4, 4)), 1, H4).shape == (0, 4, 4)
    with pytest.raises(ValueError, match="^CircDecompose requires dyadic length$"):
        cascade.circ_decompose(np.zeros((0, 6)), 1, H4)


def test_layouts_and_dtypes_of_the_input_give_the_same_bits():
    x = noise((6, 32), special=False)
    want = cascade.circ_decompose(x, 2, H4)
    for variant in (np.asfortranarray(x), x.tolist(), x.astype(np.float32).astype(np.float64)):
        assert_same_bits(cascade.circ_decompose(variant, 2, H4), cascade.circ_decompose(np.array(variant, dtype=np.float64), 2, H4))
    wide = np.zeros((6, 64))
    wide[:, ::2] = x
    assert_same_bits(cascade.circ_decompose(wide[:, ::2], 2, H4), want)  # a strided view
    raw = np.zeros(x.size * 8 + 1, dtype=np.uint8)
    unaligned = raw[1:].view(np.float64).reshape(x.shape)  # as unpickled buffers may be
    unaligned[...] = x
    assert not unaligned.flags.aligned
    assert_same_bits(cascade.circ_decompose(unaligned, 2, H4), want)
    assert_same_bits(cascade.circ_decompose(unaligned[0], 2, H4), want[0])
    assert_same_bits(cascade.circ_decompose(x.astype(">f8"), 2, H4.astype(">f8")), want)  # byte-swapped
    ints = np.arange(16).reshape(2, 8)
    assert_same_bits(cascade.cosine_transform2(ints), cascade.cosine_transform2(ints.astype(np.float64)))
    assert_same_bits(cascade.circ_decompose(x, np.int64(2), np.array(H4, dtype=np.float32).astype(np.float64)),
                     cascade.circ_decompose(x, 2.0, H4.astype(np.float32).astype(np.float64)))


def test_outputs_are_new_float64_arrays():
    x = noise((4, 16), special=False)
    h = H4.copy()
    for y in (cascade.circ_decompose(x, 4, h), cascade.circ_decompose(x[0], 4, h),  # level >= J: a copy
              cascade.threshold_coefficients(x, 0, "hard"), cascade.subband_tree(x, 0, h),
              cascade.circ_decompose2d(x[:, :4], 5, h)):
        assert y.dtype == np.float64 and y.flags.writeable
        assert not np.shares_memory(y, x)
        y[...] = 7.0  # writing the result leaves the input alone
    assert_same_bits(x, noise((4, 16), special=False))
    assert_same_bits(h, H4)


@pytest.mark.parametrize("call, kind, message", [
    (lambda: cascade.circ_decompose([1, 2, 3], 0, H4), ValueError, "CircDecompose requires dyadic length"),
    (lambda: cascade.circ_decompose2d(np.zeros((4, 8)), 0, H4), ValueError, "CircDecompose2D requires a square array"),
    (lambda: cascade.circ_recompose(np.zeros(8), np.nan, H4), ValueError, "CircRecompose requires a numeric level"),
    (lambda: cascade.circ_decompose(np.zeros(8), [], H4), ValueError, "CircDecompose requires a nonempty level"),
    (lambda: cascade.stationary_decompose(np.zeros(8), 4, H4), ValueError, "StationaryTable requires D >= 0"),
    (lambda: cascade.subband_rebuild(np.zeros((8, 5)), H4), ValueError, "SubbandRebuild requires D <= log_2(n)"),
    (lambda: cascade.local_cosine_tree(np.zeros(8), 31), ValueError, "LocalCosineTree requires D <= 30"),
    (lambda: cascade.block_mean_decompose(np.zeros(9), 0, 2), ValueError, "In BlockMedianDecompose: L must be >= 1"),
    (lambda: cascade.block_median_recompose(np.zeros((2, 18)), 1, 1), ValueError, "In BlockMedianRecompose: D must be 0 or 2"),
    (lambda: cascade.linear_subdivide([1, 2], 2), ValueError, "LinearSubdivide requires at least three values for D = 2."),
    (lambda: cascade.noise_level([1.0]), ValueError, "NoiseLevel requires n >= 2"),
    (lambda: cascade.wavelet_filter("daubechies", 5), ValueError, "WaveletFilter requires N = 2, 4, ..., 40 for 'daubechies'"),
    (lambda: cascade.wavelet_filter("mexican hat"), ValueError,
     "WaveletFilter requires family 'haar', 'daubechies', 'symmlet' or 'coiflet'"),
    (lambda: cascade.level_range(30), ValueError, "LevelRange requires 0 <= j <= 29"),
    (lambda: cascade.threshold_coefficients([1.0], -1, "soft"), ValueError, "ThresholdCoefficients requires a threshold t >= 0"),
    (lambda: cascade.packet_best_basis(TABLE, "lp"), ValueError, "PacketBestBasis requires a parameter for 'lp' and 'threshold'"),
    (lambda: cascade.packet_best_basis(TABLE, "l1", 2), ValueError, "PacketBestBasis requires no parameter for 'entropy' and 'l1'"),
    (lambda: cascade.packet_basis_table(TABLE, [[1, 0]]), ValueError,
     "PacketBasisTable requires blocks that cover the rows once, top to bottom"),
    # inputs of the wrong kind: the plug-in's message, as a TypeError
    (lambda: cascade.threshold_coefficients([1.0], 1, 2), TypeError, "ThresholdCoefficients requires a string for the kind"),
    (lambda: cascade.wavelet_filter(4), TypeError, "WaveletFilter requires a string for the family"),
    (lambda: cascade.circ_decompose("abcd", 0, H4), TypeError, "CircDecompose requires full double arrays"),
    (lambda: cascade.cosine_transform2("abcd"), TypeError, "CosineTransform2 requires full double arrays"),
    (lambda: cascade.circ_decompose(np.zeros(4), "1", H4), TypeError, "CircDecompose requires full double arrays"),
])
def test_the_plugins_messages(call, kind, message):
    with pytest.raises(kind) as raised:
        call()
    assert str(raised.value) == message


def test_strings_are_the_hosts_char_rows():
    assert_same_bits(cascade.wavelet_filter("CoifLet", 6), cascade.wavelet_filter(b"coiflet", 6))
    assert_same_bits(cascade.threshold_coefficients([2.0, -3.0], 1, "SOFT"), np.array([1.0, -2.0]))
    # Beyond plain ASCII nothing matches, not even a character whose low 16 bits spell a letter.
    with pytest.raises(ValueError, match="requires kind 'soft' or 'hard'"):
        cascade.threshold_coefficients([1.0], 1, "so\U00010066t")
    with pytest.raises(ValueError, match="requires kind 'soft' or 'hard'"):
        cascade.threshold_coefficients([1.0], 1, "")


def test_complex_and_other_misfits_are_refused_before_the_call():
    with pytest.raises(TypeError, match="circ_decompose takes real arrays only: x is complex"):
        cascade.circ_decompose(np.ones(4) + 1j, 0, H4)
    with pytest.raises(TypeError, match="h is complex"):
        cascade.circ_decompose(np.ones(4), 0, H4 + 0j)
    with pytest.raises(TypeError, match="is complex"):
        cascade.packet_best_basis(TABLE + 0j, "l1")
    with pytest.raises(ValueError, match="at most two dimensions for h"):
        cascade.circ_decompose(np.ones(4), 0, np.ones((1, 1, 2)))
    with pytest.raises(np.AxisError):
        cascade.cosine_transform2(np.ones((2, 4)), axis=2)
    with pytest.raises(np.AxisError):
        cascade.cosine_transform2(1.0)
    with pytest.raises(ValueError, match="two different axes"):
        cascade.circ_decompose2d(np.ones((4, 4)), 0, H4, axes=(1, -1))


def test_parameters_take_the_first_value_in_the_plugins_storage_order():
    # A 2-D filter is the plug-in's matrix: its values are read column by column.
    x = noise(16, special=False)
    h2 = np.array([[H4[0], H4[2]], [H4[1], H4[3]]])
    assert_same_bits(cascade.circ_decompose(x, 1, h2), cascade.circ_decompose(x, 1, H4))
    assert_same_bits(cascade.circ_decompose(x, [[1.4, 9.0]], H4), cascade.circ_decompose(x, 1, H4))


@pytest.mark.skipif(not os.environ.get("MEXRUN"), reason="MEXRUN (build/bin/mexrun) not given")
@pytest.mark.parametrize("name, args", [
    ("circ_decompose", (noise(16, 3, special=False), 1, H4)),
    ("symmetric_recompose", (noise(32, 4, special=False), 2, HT, H)),
    ("cosine_transform2", (noise(64, 5, special=False),)),
    ("block_median_decompose", (noise(27, 6, special=False), 1, 2)),
    ("wavelet_filter", ("coiflet", 12)),
])
def test_same_bits_as_the_mexa64_through_mexrun(name, args):
    def literal(v):
        if isinstance(v, str):
            return f"'{v}'"
        return "[" + " ".join(repr(float(t)) for t in np.atleast_1d(v)) + "]"
    printed = subprocess.run([os.environ["MEXRUN"], ENTRIES[name].plugin] + [literal(a) for a in args],
                             check=True, capture_output=True, text=True).stdout.split()
    assert_same_bits(getattr(cascade, name)(*args), np.array([float(t) for t in printed]))
