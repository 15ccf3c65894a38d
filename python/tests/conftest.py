"""Shared helpers of the Python tests: bit-for-bit comparison and the reference calls.

The reference is the embedded host's copying call (cascade._native.reference_call, the path of
the C++ unit tests) made once for every signal, image or table in a plain loop, each given to
the plug-in as MATLAB would give it (a signal as a 1 x n row, an image or table as its matrix).
"""
import numpy as np
import pytest

import cascade
from cascade import _native
from cascade._functions import FUNCTIONS

ENTRIES = {e.name: e for e in FUNCTIONS}


def bits(a):
    """The IEEE bit patterns of a float64 array (or number), in C order."""
    a = np.asarray(a)
    assert a.dtype == np.float64, a.dtype
    return np.ascontiguousarray(a).view(np.uint64)


def assert_same_bits(got, want):
    got, want = np.asarray(got), np.asarray(want)
    assert got.shape == want.shape
    assert np.array_equal(bits(got), bits(want)), "values differ in their bits"


def host_matrix(value):
    """A parameter as the plug-in's matrix: strings as they are, 0-d 1 x 1, 1-D a row."""
    if isinstance(value, str):
        return value
    a = np.asarray(value, dtype=np.float64)
    return a.reshape(1, -1) if a.ndim < 2 else a


def plugin(name, *inputs, nargout=1):
    """The plug-in's outputs for inputs given as the plug-in takes them (reference path)."""
    return _native.reference_call(name, nargout, [host_matrix(v) for v in inputs])


def reference(name, args, axis=-1, axes=(-2, -1)):
    """What cascade.<name>(*args, axis=..., axes=...) must give: the plug-in on each item."""
    e = ENTRIES[name]
    params = list(args[1:])
    if any(p.form == "unused" for p in e.params):
        params.append(np.zeros((0, 0)))
    if e.kind == "plain":
        outs = plugin(e.plugin, *args, nargout=len(e.outputs))
        got = [o.reshape(-1) if f == "row" else (o[0, 0] if f == "number" else o) for f, o in zip(e.outputs, outs)]
        return got[0] if len(got) == 1 else tuple(got)
    x = np.asarray(args[0], dtype=np.float64)
    if e.kind == "values":
        return plugin(e.plugin, x.reshape(1, -1), *params)[0].reshape(x.shape)
    if e.kind == "images":
        xs = np.moveaxis(x, axes, (-2, -1))
        outs = [plugin(e.plugin, xs[i], *params)[0] for i in np.ndindex(xs.shape[:-2])]
        out = np.stack(outs).reshape(xs.shape[:-2] + outs[0].shape)
        return np.moveaxis(out, (-2, -1), axes)
    if e.kind == "rebuilds":
        items = [plugin(e.plugin, x[i], *params)[0].reshape(-1) for i in np.ndindex(x.shape[:-2])]
        return np.stack(items).reshape(x.shape[:-2] + items[0].shape)
    xs = np.moveaxis(x, axis, -1)
    items = [plugin(e.plugin, xs[i].reshape(1, -1), *params)[0] for i in np.ndindex(xs.shape[:-1])]
    if e.kind == "levels":
        return np.array([o[0, 0] for o in items]).reshape(xs.shape[:-1])
    if e.kind == "tables":
        return np.stack(items).reshape(xs.shape[:-1] + items[0].shape)
    out = np.stack([o.reshape(-1) for o in items]).reshape(xs.shape[:-1] + (items[0].size,))
    return np.moveaxis(out, -1, axis)


def noise(shape, seed=0, special=True):
    """Uniform values in [-1, 1); with special, a -0.0 in the first item and inf and NaN in
    the last, so that signed zeros and non-finite values are compared too."""
    x = np.random.default_rng(seed).uniform(-1.0, 1.0, size=shape)
    if special and x.size >= 4:
        flat = x.reshape(-1)
        flat[1] = -0.0
        flat[-1] = np.nan
        flat[-2] = np.inf
    return x


H4 = cascade.wavelet_filter("daubechies", 4)
HT, H = cascade.biorthogonal_filters("9/7")


@pytest.fixture
def restore_threads():
    yield
    cascade.set_threads(0)
