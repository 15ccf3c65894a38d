#!/usr/bin/env python3
"""The Python peers of the cascade plug-ins, timed on request.

Started by the comparison driver (bench/compare.sh), which keeps this process up for the
whole run and sends one line at a time on standard input:

    setup H KIND ARGS...   -> "ok SECONDS LABEL" (SECONDS: one untimed first call) or "skip REASON"
                              (a last argument workers=K: the scipy.fft kinds with K workers)
    run H ITERATIONS       -> "t SECONDS"   (ITERATIONS calls, timed here, garbage collector off)
    drop H                 -> no reply
    quit

Each peer gets fresh inputs (uniform in [-1, 1), fixed seed) at setup and returns a new
output on every call, as a user's call would. Missing modules are named in the skip reason
with the Debian package that provides them. `peers.py --selftest` checks that the peers
written here (the per-shift, per-level and folding ones) invert each other.
"""
import gc
import sys
import time
import warnings

try:
    import numpy as np
except ImportError:
    np = None
try:
    import scipy
    import scipy.fft as sfft
except ImportError:
    sfft = None
try:
    import pywt
except ImportError:
    pywt = None

# A level deeper than PyWavelets advises only warns; ours go down to one coefficient.
warnings.simplefilter("ignore")

PACKAGES = {"numpy": "python3-numpy", "scipy": "python3-scipy", "pywt": "python3-pywt"}


class Missing(Exception):
    pass


def need(*modules):
    present = {"numpy": np, "scipy": sfft, "pywt": pywt}
    absent = [m for m in modules if present[m] is None]
    if absent:
        raise Missing("needs " + " and ".join(absent) + " (apt-get install " +
                      " ".join(PACKAGES[m] for m in absent) + ")")


def noise(*shape):
    return np.random.default_rng(7).uniform(-1.0, 1.0, size=shape)


# ---- the peers written from library calls ---------------------------------------------------

def shift_dwt(x, w, depth):
    """Every circular shift's coefficients, one dwt call per shift and level over all blocks."""
    n = x.size
    table = np.empty((depth + 1, n))
    cur = x.reshape(1, n)
    for level in range(depth):
        a0, d0 = pywt.dwt(cur, w, mode="periodization", axis=-1)
        a1, d1 = pywt.dwt(np.roll(cur, 1, axis=-1), w, mode="periodization", axis=-1)
        table[level + 1] = np.concatenate((d0, d1), axis=-1).reshape(-1)
        cur = np.concatenate((a0, a1), axis=-1).reshape(-1, cur.shape[1] // 2)
    table[0] = cur.reshape(-1)
    return table


def shift_idwt(table, w, depth):
    """The inverse of shift_dwt: both shifts rebuilt and averaged at every level."""
    n = table.shape[1]
    x = table[0].copy()
    for d in range(depth, 0, -1):
        c = n >> (d - 1)
        f = c // 2
        low = x.reshape(-1, c)
        high = table[d].reshape(-1, c)
        r0 = pywt.idwt(low[:, :f], high[:, :f], w, mode="periodization", axis=-1)
        r1 = pywt.idwt(low[:, f:], high[:, f:], w, mode="periodization", axis=-1)
        x = (0.5 * (r0 + np.roll(r1, -1, axis=-1))).reshape(-1)
    return x


def packet_dwt(x, w, depth):
    """The packet table in sequency order, one dwt call per level over all packets."""
    n = x.size
    table = np.empty((depth + 1, n))
    table[0] = x
    cur = x.reshape(1, n)
    for d in range(1, depth + 1):
        a, h = pywt.dwt(cur, w, mode="periodization", axis=-1)
        kids = np.empty((cur.shape[0], 2, a.shape[1]))
        kids[0::2, 0], kids[0::2, 1] = a[0::2], h[0::2]
        kids[1::2, 0], kids[1::2, 1] = h[1::2], a[1::2]  # odd parents: high-pass child first
        table[d] = kids.reshape(-1)
        cur = table[d].reshape(-1, a.shape[1])
    return table


def packet_idwt(table, w, depth):
    """Every parent: its own entries plus the synthesis of its children, one idwt per level."""
    n = table.shape[1]
    cur = table[depth].copy()
    for k in range(depth - 1, -1, -1):
        kids = cur.reshape(1 << k, 2, n >> (k + 1))
        low, high = kids[:, 0].copy(), kids[:, 1].copy()
        low[1::2], high[1::2] = kids[1::2, 1], kids[1::2, 0]
        cur = table[k] + pywt.idwt(low, high, w, mode="periodization", axis=-1).reshape(-1)
    return cur


def bell(m):
    t = (np.arange(m) + 0.5) / m
    rising = np.sin((t + 1.0) * np.pi * 0.25)
    return rising, np.sqrt(1.0 - rising * rising)


def lct_tree(x, depth, workers=None):
    """Cosine packet table: every level's blocks folded by the bell, then one DCT-IV call."""
    n = x.size
    m = (n >> depth) // 2
    P, M = bell(m)
    table = np.empty((depth + 1, n))
    for d in range(depth, -1, -1):
        nb = 1 << d
        size = n // nb
        blocks = x.reshape(nb, size)
        if m > 0 and nb > 1:
            u = blocks.copy()
            head, tail = blocks[:, :m], blocks[:, size - m:][:, ::-1]  # tail[:, i] = block[size-1-i]
            u[1:, :m] = P * head[1:] + M * tail[:-1]
            u[:-1, size - m:] = (P * tail[:-1] - M * head[1:])[:, ::-1]
        else:
            u = blocks
        table[d] = sfft.dct(u, type=4, norm="ortho", axis=-1, workers=workers).reshape(-1)
    return table


def lct_rebuild(table, depth, workers=None):
    """The sum over the levels of each level's DCT-IVs unfolded by the bell."""
    n = table.shape[1]
    m = (n >> depth) // 2
    P, M = bell(m)
    out = np.zeros(n)
    for d in range(depth, -1, -1):
        nb = 1 << d
        size = n // nb
        y = sfft.dct(table[d].reshape(nb, size), type=4, norm="ortho", axis=-1, workers=workers)
        if m > 0 and nb > 1:
            head, tail = y[:, :m], y[:, size - m:][:, ::-1]
            acc = y.copy()
            acc[1:, :m] *= P
            acc[:-1, size - m:] *= P[::-1]
            acc[:-1, size - m:] += (M * head[1:])[:, ::-1]  # spill of block b into the end of b-1
            acc[1:, :m] -= M * tail[:-1]                    # spill of block b into the start of b+1
            out += acc.reshape(-1)
        else:
            out += y.reshape(-1)
    return out


# ---- the peer kinds: (arguments) -> (label, one call) -------------------------------------------

def wavelet_kinds():
    def wavedec(w, n, level):
        x = noise(int(n))
        return "pywt wavedec", lambda: pywt.wavedec(x, w, mode="periodization", level=int(level))

    def waverec(w, n, level):
        c = pywt.wavedec(noise(int(n)), w, mode="periodization", level=int(level))
        return "pywt waverec", lambda: pywt.waverec(c, w, mode="periodization")

    def downcoef(part, w, n):
        x = noise(int(n))
        return "pywt downcoef", lambda: pywt.downcoef(part, x, w, mode="periodization", level=1)

    def upcoef(part, w, n):
        c = noise(int(n))
        if part == "a":
            return "pywt idwt", lambda: pywt.idwt(c, None, w, mode="periodization")
        return "pywt idwt", lambda: pywt.idwt(None, c, w, mode="periodization")

    def dwt(w, n):
        x = noise(int(n))
        return "pywt dwt", lambda: pywt.dwt(x, w, mode="periodization")

    def idwt(w, n):
        a, d = noise(int(n) // 2), noise(int(n) // 2)
        return "pywt idwt", lambda: pywt.idwt(a, d, w, mode="periodization")

    def wavedec2(w, side, level):
        x = noise(int(side), int(side))
        return "pywt wavedec2", lambda: pywt.wavedec2(x, w, mode="periodization", level=int(level))

    def waverec2(w, side, level):
        c = pywt.wavedec2(noise(int(side), int(side)), w, mode="periodization", level=int(level))
        return "pywt waverec2", lambda: pywt.waverec2(c, w, mode="periodization")

    def shift(w, n, depth):
        x = noise(int(n))
        return "pywt dwt per shift", lambda: shift_dwt(x, w, int(depth))

    def unshift(w, n, depth):
        t = noise(int(depth) + 1, int(n))
        return "pywt idwt per shift", lambda: shift_idwt(t, w, int(depth))

    def packets(w, n, depth):
        x = noise(int(n))
        return "pywt dwt per level", lambda: packet_dwt(x, w, int(depth))

    def unpackets(w, n, depth):
        t = noise(int(depth) + 1, int(n))
        return "pywt idwt per level", lambda: packet_idwt(t, w, int(depth))

    kinds = dict(wavedec=wavedec, waverec=waverec, downcoef=downcoef, upcoef=upcoef, dwt=dwt, idwt=idwt,
                 wavedec2=wavedec2, waverec2=waverec2, shift_dwt=shift,
                 shift_idwt=unshift, packet_dwt=packets, packet_idwt=unpackets)
    return {k: (("numpy", "pywt"), f, False) for k, f in kinds.items()}


def fft_kinds():
    # workers=None: scipy.fft's own default, one thread.
    roman = {1: "I", 2: "II", 3: "III", 4: "IV"}

    def dct(kind, n, workers=None):
        x = noise(int(n))
        return ("scipy.fft dct-" + roman[int(kind)],
                lambda: sfft.dct(x, type=int(kind), norm="ortho", workers=workers))

    def dst(kind, n, workers=None):
        x = noise(int(n))
        return ("scipy.fft dst-" + roman[int(kind)],
                lambda: sfft.dst(x, type=int(kind), norm="ortho", workers=workers))

    def tree(n, depth, workers=None):
        x = noise(int(n))
        return "numpy fold + scipy dct-IV", lambda: lct_tree(x, int(depth), workers)

    def rebuild(n, depth, workers=None):
        t = noise(int(depth) + 1, int(n))
        return "scipy dct-IV + numpy unfold", lambda: lct_rebuild(t, int(depth), workers)

    return {"dct": (("numpy", "scipy"), dct, True), "dst": (("numpy", "scipy"), dst, True),
            "lct_tree": (("numpy", "scipy"), tree, True), "lct_rebuild": (("numpy", "scipy"), rebuild, True)}


KINDS = {}
KINDS.update(wavelet_kinds())
KINDS.update(fft_kinds())


def timed(call, iterations):
    gc.collect()
    gc.disable()
    try:
        start = time.perf_counter()
        for _ in range(iterations):
            call()
        return time.perf_counter() - start
    finally:
        gc.enable()


def version(module):
    return getattr(module, "__version__", "?") if module is not None else "missing"


def serve():
    peers = {}
    print("hello python=%s numpy=%s scipy=%s pywt=%s" % (
        sys.version.split()[0], version(np), version(scipy if sfft is not None else None), version(pywt)),
        flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        command = words[0]
        if command == "quit":
            break
        if command == "setup":
            handle, kind, args = words[1], words[2], words[3:]
            try:
                if kind not in KINDS:
                    raise Missing("unknown peer " + kind)
                modules, make, threaded = KINDS[kind]
                need(*modules)
                options = {}
                if args and args[-1].startswith("workers="):
                    options["workers"] = int(args.pop()[len("workers="):])
                    if not threaded:
                        raise Missing(kind + " has no workers to set")
                label, call = make(*args, **options)
                first = timed(call, 1)  # before any batch: imports, plans, first touch of memory
                peers[handle] = call
                print("ok %.6e %s" % (first, label), flush=True)
            except Missing as why:
                print("skip " + str(why), flush=True)
            except Exception as error:  # a peer that cannot run is skipped, never fatal
                print("skip %s failed: %s" % (kind, error), flush=True)
        elif command == "run":
            call = peers.get(words[1])
            if call is None:
                print("t -1", flush=True)
                continue
            try:
                print("t %.9e" % timed(call, int(words[2])), flush=True)
            except Exception:
                print("t -1", flush=True)
        elif command == "drop":
            peers.pop(words[1], None)
            gc.collect()


def selftest():
    need("numpy", "scipy", "pywt")
    failures = 0

    def check(what, error, tolerance=1e-10):
        nonlocal failures
        ok = error < tolerance
        failures += not ok
        print("%-58s %.2e %s" % (what, error, "ok" if ok else "FAILED"))

    for w, n, depth in (("db4", 64, 6), ("db4", 256, 3), ("haar", 128, 4)):
        x = noise(n)
        check("dwt per shift, then idwt per shift: %s n=%d D=%d" % (w, n, depth),
              np.abs(shift_idwt(shift_dwt(x, w, depth), w, depth) - x).max())
        table = packet_dwt(x, w, depth)
        only = np.zeros_like(table)
        only[depth] = table[depth]
        check("packet table, then rebuild from its last column: %s n=%d D=%d" % (w, n, depth),
              np.abs(packet_idwt(only, w, depth) - x).max())
        check("packet table: every level keeps the energy: %s n=%d D=%d" % (w, n, depth),
              np.abs((table ** 2).sum(axis=1) - (x ** 2).sum()).max())
    for n, depth in ((64, 3), (256, 4), (1024, 4), (16, 4)):
        x = noise(n)
        table = lct_tree(x, depth)
        check("cosine packet table keeps the energy at every level: n=%d D=%d" % (n, depth),
              np.abs((table ** 2).sum(axis=1) - (x ** 2).sum()).max())
        for d in range(depth + 1):
            only = np.zeros_like(table)
            only[d] = table[d]
            check("cosine packets rebuilt from level %d alone: n=%d D=%d" % (d, n, depth),
                  np.abs(lct_rebuild(only, depth) - x).max())
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--selftest":
        sys.exit(selftest())
    serve()
