#!/usr/bin/env python3
"""The cascade Python functions beside PyWavelets and scipy.fft, from one interpreter.

    PYTHONPATH=build/python python3 bench/python_peers.py [--sizes 10,20] [--filter REGEX]
        [--rounds 5] [--batch-ms 20] [--threads 1] [--cpu N] [--markdown]

The cases are those of `make bench` (bench/harness/cases.cpp) at n = 2^10 and 2^20 (32^2 and
2048^2 for the 2-D pair), with the peers it uses (bench/harness/peers.py: PyWavelets with
mode='periodization', scipy.fft with norm='ortho', the per-shift, per-level and folding peers
written from their library calls). Every call is a user's call: inputs made once, a fresh
output each time, the call overhead of both sides included. Our tables and images are laid out
as cascade returns them (column-major, numpy's order='F'); a row-major table or image costs
one transposing copy more. Ours and the peer run in
alternating batches of about --batch-ms each, --rounds times; the table gives the median time
per call. cascade uses --threads threads (default 1: the peers use one), or all with 0.

A last table runs one function from 1, 2 and 4 Python threads at once (cascade on one thread
a call), which scales only because the interpreter lock is released during the call.
Not a test: the machine is shared, so read the ratios, not the times.
"""
import argparse
import os
import re
import statistics
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "harness"))

import numpy as np  # noqa: E402

import cascade  # noqa: E402
import peers  # noqa: E402  (bench/harness/peers.py)

noise = peers.noise
DB4 = cascade.wavelet_filter("daubechies", 8)  # PyWavelets' db4
HAAR = cascade.wavelet_filter("haar")
BIOR_HT, BIOR_H = cascade.biorthogonal_filters("9/7")  # PyWavelets' bior4.4


def ours(f, shape, *params):
    """Makes our call: its input (made when the case runs) and the other arguments. A table
    (n x (D+1)) is laid out as cascade's functions return it, column by column, so that it
    goes to the plug-in without the transposing copy a row-major table would cost."""
    def make():
        x = noise(*shape) if len(shape) == 1 else np.asfortranarray(noise(*shape))
        return lambda: f(x, *params)
    return make


def pair(f, g, shape):
    def make():
        x = noise(*shape)
        return lambda: (f(x, DB4), g(x, DB4))
    return make


def cases(sizes):
    """(label, make our call, peer kind, peer arguments) for every case."""
    out = []
    for J in sizes:
        n = 1 << J
        size = f" n=2^{J}"
        out += [
            ("CircDecompose" + size + " 8 taps L=0", ours(cascade.circ_decompose, (n,), 0, DB4), "wavedec", ("db4", n, J)),
            ("CircRecompose" + size + " 8 taps L=0", ours(cascade.circ_recompose, (n,), 0, DB4), "waverec", ("db4", n, J)),
            ("LowpassDecimate" + size + " 8 taps", ours(cascade.lowpass_decimate, (n,), DB4), "downcoef", ("a", "db4", n)),
            ("HighpassDecimate" + size + " 8 taps", ours(cascade.highpass_decimate, (n,), DB4), "downcoef", ("d", "db4", n)),
            ("LowpassExpand" + size + " 8 taps", ours(cascade.lowpass_expand, (n,), DB4), "upcoef", ("a", "db4", n)),
            ("HighpassExpand" + size + " 8 taps", ours(cascade.highpass_expand, (n,), DB4), "upcoef", ("d", "db4", n)),
            ("StationaryDecompose" + size + f" 8 taps D={J}", ours(cascade.stationary_decompose, (n,), 0, DB4),
             "shift_dwt", ("db4", n, J)),
            ("StationaryRecompose" + size + f" 8 taps D={J}", ours(cascade.stationary_recompose, (n, J + 1), DB4),
             "shift_idwt", ("db4", n, J)),
            ("SubbandTree" + size + f" 8 taps D={J}", ours(cascade.subband_tree, (n,), J, DB4), "packet_dwt", ("db4", n, J)),
            ("SubbandRebuild" + size + " 2 taps D=4", ours(cascade.subband_rebuild, (n, 5), HAAR),
             "packet_idwt", ("haar", n, 4)),
            ("SymmetricDecompose" + size + " 9/7 L=0", ours(cascade.symmetric_decompose, (n,), 0, BIOR_HT, BIOR_H),
             "wavedec", ("bior4.4", n, J)),
            ("SymmetricRecompose" + size + " 9/7 L=0", ours(cascade.symmetric_recompose, (n,), 0, BIOR_HT, BIOR_H),
             "waverec", ("bior4.4", n, J)),
            ("CosineTransform2" + size, ours(cascade.cosine_transform2, (n,)), "dct", (2, n)),
            ("CosineTransform3" + size, ours(cascade.cosine_transform3, (n,)), "dct", (3, n)),
            ("SineTransform2" + size, ours(cascade.sine_transform2, (n,)), "dst", (2, n)),
            ("SineTransform3" + size, ours(cascade.sine_transform3, (n,)), "dst", (3, n)),
            ("CosineTransform4" + size, ours(cascade.cosine_transform4, (n,)), "dct", (4, n)),
            ("LocalCosineTree" + size + " D=4", ours(cascade.local_cosine_tree, (n,), 4), "lct_tree", (n, 4)),
            ("LocalCosineRebuild" + size + " D=4", ours(cascade.local_cosine_rebuild, (n, 5)), "lct_rebuild", (n, 4)),
        ]
    for J in sizes:
        side = {10: 32, 20: 2048}.get(J, 1 << (J // 2))
        levels = side.bit_length() - 1
        size = f" {side}x{side}"
        out += [
            ("CircDecompose2D" + size + " 8 taps L=0", ours(cascade.circ_decompose2d, (side, side), 0, DB4),
             "wavedec2", ("db4", side, levels)),
            ("CircRecompose2D" + size + " 8 taps L=0", ours(cascade.circ_recompose2d, (side, side), 0, DB4),
             "waverec2", ("db4", side, levels)),
        ]
    out += [
        ("Lowpass+HighpassDecimate n=4096 8 taps", pair(cascade.lowpass_decimate, cascade.highpass_decimate, (4096,)),
         "dwt", ("db4", 4096)),
        ("Lowpass+HighpassExpand n=4096 8 taps", pair(cascade.lowpass_expand, cascade.highpass_expand, (2048,)),
         "idwt", ("db4", 4096)),
    ]
    return out


def timed(call, iterations):
    start = time.perf_counter()
    for _ in range(iterations):
        call()
    return (time.perf_counter() - start) / iterations


def iterations_for(call, batch_seconds):
    first = timed(call, 1)
    return max(1, int(batch_seconds / max(first, 1e-7)))


def compare(ours, peer, rounds, batch_seconds):
    counts = [iterations_for(ours, batch_seconds), iterations_for(peer, batch_seconds)]
    times = [[], []]
    for r in range(rounds):
        order = (0, 1) if r % 2 == 0 else (1, 0)  # alternate who goes first
        for i in order:
            times[i].append(timed((ours, peer)[i], counts[i]))
    return statistics.median(times[0]), statistics.median(times[1])


def shown(seconds):
    if seconds < 1e-3:
        return f"{seconds * 1e6:.1f} us"
    return f"{seconds * 1e3:.2f} ms"


def threads_table(rounds):
    """One function from several Python threads at once, cascade on one thread a call."""
    x = [noise(1 << 16) + k for k in range(4)]
    calls = 200

    def work(k):
        for _ in range(calls):
            cascade.circ_decompose(x[k], 0, DB4)

    rows = []
    for count in (1, 2, 4):
        best = float("inf")
        for _ in range(rounds):
            workers = [threading.Thread(target=work, args=(k,)) for k in range(count)]
            start = time.perf_counter()
            for w in workers:
                w.start()
            for w in workers:
                w.join()
            best = min(best, time.perf_counter() - start)
        rows.append((count, count * calls / best))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sizes", default="10,20", help="exponents J of n = 2^J (10,20)")
    parser.add_argument("--filter", default="", help="only the cases whose label matches this regular expression")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--batch-ms", type=float, default=20.0)
    parser.add_argument("--threads", type=int, default=1, help="cascade's threads (0: the environment's count)")
    parser.add_argument("--cpu", type=int, default=None, help="pin this process to one CPU")
    parser.add_argument("--markdown", action="store_true", help="print the table in Markdown")
    parser.add_argument("--no-threads-table", action="store_true")
    args = parser.parse_args()
    if args.cpu is not None:
        os.sched_setaffinity(0, {args.cpu})
    cascade.set_threads(args.threads)
    peers.need("numpy", "scipy", "pywt")
    sizes = [int(s) for s in args.sizes.split(",")]
    pattern = re.compile(args.filter)

    print(f"python {sys.version.split()[0]}, numpy {np.__version__}, scipy {peers.scipy.__version__}, "
          f"pywt {peers.pywt.__version__}; cascade threads {cascade.threads()}")
    header = ("case", "cascade", "best peer", "peer", "ours/peer")
    rows = []
    for label, make, kind, peer_args in cases(sizes):
        if not pattern.search(label):
            continue
        ours = make()
        modules, make_peer = peers.KINDS[kind]
        peer_label, peer = make_peer(*[str(a) for a in peer_args])
        t_ours, t_peer = compare(ours, peer, args.rounds, args.batch_ms / 1e3)
        ratio = t_ours / t_peer
        rows.append((label, shown(t_ours), peer_label, shown(t_peer), f"{ratio:.2f}" + (" *" if ratio > 1 else "")))
        if not args.markdown:
            print("  ".join(f"{c:<{w}}" for c, w in zip(rows[-1], (44, 10, 28, 10, 8))), flush=True)
    if args.markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for r in rows:
            print("| " + " | ".join(r) + " |")
    print("* the peer is faster")
    if not args.no_threads_table:
        print("\ncirc_decompose n=2^16 from several Python threads (cascade one thread a call):")
        rows = threads_table(max(3, args.rounds // 2))
        for count, rate in rows:
            print(f"  {count} thread(s): {rate:8.0f} calls/s  ({rate / rows[0][1]:.2f}x one thread)")


if __name__ == "__main__":
    main()
