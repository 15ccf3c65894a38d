"""cascade.dask: the per-signal and per-image transforms of cascade on dask arrays.

Every function here takes a dask array (or anything dask.array.asarray takes) and returns a
lazy dask array of float64 with the right shape and chunks; nothing is computed until the
result is. Each block is transformed by the in-memory function of the same name, so the bits
are those of cascade (and of the plug-ins) wherever the blocks run, on threads of this
process or on the workers of a dask.distributed cluster.

A block must hold whole signals along the transform `axis` (whole images over `axes`, whole
tables over the last two axes): where a signal spans several chunks the array is first
rechunked to one chunk along that axis; the other axes keep their chunks unless a block would
then outgrow dask's configured chunk size (array.chunk-size), when dask makes them smaller. Arguments are checked when the graph is made (one call on a
zero signal), so a wrong level or length fails at once with the plug-in's message.

>>> import numpy as np, dask.array as da, cascade, cascade.dask
>>> h = cascade.wavelet_filter('daubechies', 8)
>>> x = da.from_array(np.random.default_rng(3).standard_normal((64, 1024)), chunks=(16, 256))
>>> y = cascade.dask.circ_decompose(x, 2, h)        # rechunked to whole rows, lazily
>>> y.shape, y.chunks[1]
((64, 1024), (1024,))
>>> bool((y.compute() == cascade.circ_decompose(x.compute(), 2, h)).all())
True

On a cluster the thread count of each worker follows its own CASCADE_NUM_THREADS or
OMP_NUM_THREADS (dask's nannies set OMP_NUM_THREADS=1 unless told otherwise).
"""
from __future__ import annotations

import dask
import dask.array as da
import numpy as np
from dask.base import tokenize
from dask.utils import parse_bytes

import cascade

from ._functions import FUNCTIONS, PER_SIGNAL_KINDS, normalize_axis_index

DASK_KINDS = PER_SIGNAL_KINDS + ("images", "rebuilds", "values")


class _Apply:
    """Applies cascade.<name> to one block, with the call's other arguments (picklable)."""

    def __init__(self, name, params, keywords):
        self.name = name
        self.params = params
        self.keywords = keywords

    def __call__(self, block):
        return getattr(cascade, self.name)(block, *self.params, **self.keywords)

    def __dask_tokenize__(self):
        return (self.name, tokenize(*self.params), tokenize(self.keywords))


def _parameter(value):
    return value if value is None or isinstance(value, (str, bytes)) else np.asarray(value)


def _input(entry, x):
    x = da.asarray(x)
    if x.dtype.kind == "c":
        raise TypeError(f"{entry.name} takes real arrays only: {entry.params[0].name} is complex")
    return x if x.dtype == np.float64 else x.astype(np.float64)


def _whole(x, axes):
    """x with one chunk along each of `axes`; the other axes keep their chunks unless a block
    would then outgrow dask's configured chunk size, when dask resizes them."""
    if all(len(x.chunks[a]) == 1 for a in axes):
        return x
    block = 8
    for a in range(x.ndim):
        block *= x.shape[a] if a in axes else max(x.chunks[a], default=0)
    if block <= parse_bytes(dask.config.get("array.chunk-size")):
        return x.rechunk({a: -1 for a in axes})
    return x.rechunk({a: (-1 if a in axes else "auto") for a in range(x.ndim)})


def _meta(ndim):
    return np.empty((0,) * ndim, dtype=np.float64)


def _map(entry, x, f, **layout):
    """x.map_blocks with f, its output named after the function and its inputs."""
    return x.map_blocks(f, name=f"{entry.name}-{tokenize(x, f, layout)}", dtype=np.float64, **layout)


def _run(entry, x, params, placement):
    x = _input(entry, x)
    params = tuple(_parameter(p) for p in params)
    local = getattr(cascade, entry.name)
    kind = entry.kind
    if kind in PER_SIGNAL_KINDS:
        axis = normalize_axis_index(placement, x.ndim)
        x = _whole(x, (axis,))
        probe = local(np.zeros(x.shape[axis]), *params)  # the plug-in's checks, and its shape
        f = _Apply(entry.name, params, {"axis": axis})
        rest = x.chunks[:axis] + x.chunks[axis + 1:]
        if kind == "levels":
            return _map(entry, x, f, drop_axis=axis, chunks=rest, meta=_meta(x.ndim - 1))
        if kind == "tables":
            new = [x.ndim - 1, x.ndim]
            return _map(entry, x, f, drop_axis=axis, new_axis=new, chunks=rest + ((probe.shape[0],), (probe.shape[1],)),
                                meta=_meta(x.ndim + 1))
        chunks = x.chunks[:axis] + ((probe.shape[0],),) + x.chunks[axis + 1:]
        return _map(entry, x, f, chunks=chunks, meta=_meta(x.ndim))
    if kind == "images":
        if len(placement) != 2:
            raise ValueError(f"{entry.name} needs two axes (rows, columns), not {len(placement)}")
        r, c = (normalize_axis_index(a, x.ndim) for a in placement)
        x = _whole(x, (r, c))
        probe = local(np.zeros((x.shape[r], x.shape[c])), *params)
        chunks = list(x.chunks)
        chunks[r], chunks[c] = (probe.shape[0],), (probe.shape[1],)
        f = _Apply(entry.name, params, {"axes": (r, c)})
        return _map(entry, x, f, chunks=tuple(chunks), meta=_meta(x.ndim))
    if kind == "rebuilds":
        if x.ndim < 2:
            raise ValueError(f"{entry.name} needs tables on the last two axes: the array has {x.ndim} dimension(s)")
        x = _whole(x, (x.ndim - 2, x.ndim - 1))
        probe = local(np.zeros(x.shape[-2:]), *params)
        f = _Apply(entry.name, params, {})
        return _map(entry, x, f, drop_axis=x.ndim - 1, chunks=x.chunks[:-2] + ((probe.shape[0],),),
                            meta=_meta(x.ndim - 1))
    # values: every value on its own, the chunks as they are
    local(np.zeros(1), *params)
    return _map(entry, x, _Apply(entry.name, params, {}), meta=_meta(x.ndim))


def _make(entry):
    asked = [p for p in entry.params if p.form != "unused"]
    names = ", ".join(p.name + ("=None" if p.optional else "") for p in asked)
    rest = "".join(p.name + ", " for p in asked[1:])
    if entry.kind in PER_SIGNAL_KINDS:
        head, placement = names + ", *, axis=-1", "axis"
    elif entry.kind == "images":
        head, placement = names + ", *, axes=(-2, -1)", "axes"
    else:
        head, placement = names, "None"
    source = f"def {entry.name}({head}):\n    return _run(_entry, {asked[0].name}, ({rest}), {placement})\n"
    space = {"_run": _run, "_entry": entry}
    exec(source, space)
    f = space[entry.name]
    f.__module__ = __name__
    f.__qualname__ = entry.name
    f.__doc__ = (f"cascade.{entry.name} on a dask array, lazily: {entry.summary[0].lower()}{entry.summary[1:]}\n\n"
                 f"The arguments are those of cascade.{entry.name} (the plug-in ``{entry.plugin}``); the result is "
                 "a dask array of float64\nwhose blocks are cascade's results, bit for bit.\n")
    return f


for _entry in FUNCTIONS:
    if _entry.kind in DASK_KINDS:
        globals()[_entry.name] = _make(_entry)
del _entry

__all__ = [e.name for e in FUNCTIONS if e.kind in DASK_KINDS]
