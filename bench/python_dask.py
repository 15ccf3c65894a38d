#!/usr/bin/env python3
"""Throughput of cascade on many signals: one process against a local dask cluster.

    PYTHONPATH=build/python python3 bench/python_dask.py [--signals 4096] [--length 65536]
        [--images 256] [--side 1024] [--workers 1,2,4] [--rounds 3] [--quick]

Two cases: CircDecompose (8-tap Daubechies, L = 0) of --signals signals of --length values
(4096 x 2^16, 2 GiB), and CircDecompose2D (the same filter, L = 0) of a stack of --images
images of --side x --side (256 x 1024^2, 2 GiB). Each runs

  - in this process, on an in-memory numpy array: cascade with one thread, then with the
    threads the environment gives it (CASCADE_NUM_THREADS, OMP_NUM_THREADS or all CPUs);
  - on a dask.distributed.LocalCluster of 1, 2 and 4 worker processes of one thread each
    (their nannies set OMP_NUM_THREADS=1, so cascade runs one thread a worker), through
    cascade.dask on an array made and kept on the workers, the results kept there too
    (persist), so that the time is the transforms' and the cluster's, not the client's.

Times are the best of --rounds. Not a test; the machine is shared, so compare within a run.
--quick makes the arrays 8 times smaller.
"""
import argparse
import os
import sys
import time

import numpy as np

import cascade


def _same(block):
    return block


def best_of(rounds, run):
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        run()
        best = min(best, time.perf_counter() - start)
    return best


def in_process(case, rounds, threads):
    rng = np.random.default_rng(1)
    x = rng.uniform(-1.0, 1.0, size=case["shape"])
    rows = []
    for count in (1, threads):
        cascade.set_threads(count)
        rows.append((f"one process, {count} thread{'s' if count > 1 else ''}", best_of(rounds, lambda: case["local"](x))))
    cascade.set_threads(0)
    del x
    return rows


def on_cluster(case, workers, rounds):
    import dask.array as da
    from distributed import Client, LocalCluster, wait

    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None,
                      silence_logs=40) as cluster, Client(cluster) as client:
        x = da.random.RandomState(1).uniform(-1.0, 1.0, size=case["shape"], chunks=case["chunks"])
        x = client.persist(x)
        wait(x)

        done = []

        def run():
            # A fresh name each round (an identity block over x, no copy), so that no result
            # of a round before is found again; the results are dropped after each round.
            fresh = x.map_blocks(_same, name=f"round-{len(done)}-{x.name}", dtype=x.dtype, meta=x._meta)
            y = client.persist(case["lazy"](fresh))
            wait(y)
            done.append(1)
            client.cancel(y)

        return best_of(rounds, run)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--signals", type=int, default=4096)
    parser.add_argument("--length", type=int, default=1 << 16)
    parser.add_argument("--images", type=int, default=256)
    parser.add_argument("--side", type=int, default=1024)
    parser.add_argument("--workers", default="1,2,4")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--quick", action="store_true", help="arrays 8 times smaller")
    parser.add_argument("--markdown", action="store_true")
    args = parser.parse_args()
    if args.quick:
        args.signals //= 8
        args.images //= 8
    import cascade.dask as lazy

    h = cascade.wavelet_filter("daubechies", 8)
    per_chunk = max(1, (32 << 20) // (8 * args.length))  # about 32 MiB a block
    images_per_chunk = max(1, (32 << 20) // (8 * args.side * args.side))
    cases = [
        {"label": f"CircDecompose {args.signals} x 2^{args.length.bit_length() - 1}", "unit": "signals",
         "count": args.signals, "shape": (args.signals, args.length), "chunks": (per_chunk, args.length),
         "local": lambda x: cascade.circ_decompose(x, 0, h), "lazy": lambda x: lazy.circ_decompose(x, 0, h)},
        {"label": f"CircDecompose2D {args.images} x {args.side}^2", "unit": "images",
         "count": args.images, "shape": (args.images, args.side, args.side),
         "chunks": (images_per_chunk, args.side, args.side),
         "local": lambda x: cascade.circ_decompose2d(x, 0, h), "lazy": lambda x: lazy.circ_decompose2d(x, 0, h)},
    ]
    threads = cascade.threads()  # before any cluster: its nannies' settings may reach this process
    print(f"python {sys.version.split()[0]}, numpy {np.__version__}, {os.cpu_count()} CPUs, cascade threads {threads}")
    table = []
    for case in cases:
        rows = in_process(case, args.rounds, threads)
        for workers in [int(w) for w in args.workers.split(",")]:
            rows.append((f"local cluster, {workers} worker process{'es' if workers > 1 else ''}",
                         on_cluster(case, workers, args.rounds)))
        gib = np.prod(case["shape"]) * 8 / 2 ** 30
        for label, seconds in rows:
            table.append((case["label"], label, f"{seconds:.2f} s", f"{case['count'] / seconds:.0f} {case['unit']}/s",
                          f"{gib / seconds:.2f} GiB/s", f"{rows[0][1] / seconds:.2f}"))
            if not args.markdown:
                print("  ".join(f"{c:<{w}}" for c, w in zip(table[-1], (34, 34, 9, 18, 12, 6))), flush=True)
    if args.markdown:
        print("| case | where | time | throughput | input | speed-up |")
        print("|---|---|---|---|---|---|")
        for row in table:
            print("| " + " | ".join(row) + " |")
    print("speed-up: against one process on one thread")


if __name__ == "__main__":
    main()
