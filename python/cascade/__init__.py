"""cascade: exact wavelet, packet, trigonometric and pyramid transforms for numpy.

Every function calls one cascade plug-in in-process, with the plug-in's arguments in its order,
so its results are the plug-in's bits and its errors the plug-in's messages (ValueError, or
TypeError for an input of the wrong kind). Inputs are anything numpy.asarray turns into float64
(complex is refused); outputs are new float64 arrays. The per-signal transforms take an `axis`
(default -1) and any number of dimensions, the 2-D transforms `axes` (default (-2, -1)).

>>> import numpy as np, cascade
>>> h = cascade.wavelet_filter('daubechies', 8)
>>> x = np.random.default_rng(1).standard_normal((4, 1024))   # four signals, one a row
>>> y = cascade.circ_decompose(x, 3, h)                        # each down to level 3
>>> bool(np.allclose(cascade.circ_recompose(y, 3, h), x))
True

The interpreter lock is released while a plug-in runs. Large calls use several threads: their
count follows CASCADE_NUM_THREADS, else OMP_NUM_THREADS, else the CPUs the process may use
(threads(), set_threads()); the bits are the same for every count. cascade.dask applies the
per-signal transforms to dask arrays.
"""
from . import _native
from ._functions import FUNCTIONS, make

__version__ = "1.0.0"

for _entry in FUNCTIONS:
    globals()[_entry.name] = make(_entry)
del _entry


def threads():
    """The number of threads a large call may use now (at least 1).

    CASCADE_NUM_THREADS when it is a positive integer, else OMP_NUM_THREADS (its first entry),
    else the CPUs this process may run on; read at every call, so a change of the environment
    takes effect at the next one. set_threads() overrides them.
    """
    return _native.threads()


def set_threads(n):
    """Use exactly n threads for large calls from now on; 0 returns to the environment's count."""
    _native.set_threads(int(n))


__all__ = [e.name for e in FUNCTIONS] + ["threads", "set_threads"]
