"""Several Python threads calling at once, the thread count and its settings, and the same
bits for every count of threads."""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import cascade
from conftest import H, H4, HT, assert_same_bits, noise

# Calls big enough that the plug-ins and the per-signal loops split their work.
WORK = [
    ("circ_decompose", (noise((48, 4096), 1), 2, H4), {}),
    ("symmetric_recompose", (noise((4096, 24), 2), 1, HT, H), {"axis": 0}),
    ("cosine_transform2", (noise((96, 1024), 3),), {}),
    ("subband_tree", (noise(1 << 15, 4), 6, H4), {}),
    ("circ_decompose2d", (noise((3, 256, 256), 5), 2, H4), {}),
    ("block_median_decompose", (noise((8, 3 ** 7), 6), 1, 2), {}),
    ("local_cosine_rebuild", (noise((4, 1024, 5), 7),), {}),
]


def run(case):
    name, args, keywords = case
    return getattr(cascade, name)(*args, **keywords)


@pytest.mark.parametrize("count", [1, 2, 3, 7])
def test_same_bits_for_every_count_of_threads(count, restore_threads):
    cascade.set_threads(1)
    want = [run(c) for c in WORK]
    cascade.set_threads(count)
    assert cascade.threads() == count
    for case, w in zip(WORK, want):
        assert_same_bits(run(case), w)


def test_calls_from_several_python_threads_at_once(restore_threads):
    cascade.set_threads(1)
    want = [run(c) for c in WORK]
    cascade.set_threads(0)
    jobs = [WORK[i % len(WORK)] for i in range(4 * len(WORK))]
    with ThreadPoolExecutor(max_workers=8) as pool:
        got = list(pool.map(run, jobs))
    for i, g in enumerate(got):
        assert_same_bits(g, want[i % len(WORK)])
    # Failing calls in threads raise their own messages and leave the others right.
    with ThreadPoolExecutor(max_workers=4) as pool:
        futures = [pool.submit(cascade.circ_decompose, np.zeros((4, 12)), 1, H4) for _ in range(4)]
        futures += [pool.submit(run, WORK[0]) for _ in range(4)]
    for f in futures[:4]:
        with pytest.raises(ValueError, match="^CircDecompose requires dyadic length$"):
            f.result()
    for f in futures[4:]:
        assert_same_bits(f.result(), want[0])


def threads_in_a_new_process(**settings):
    env = {k: v for k, v in os.environ.items() if k not in ("CASCADE_NUM_THREADS", "OMP_NUM_THREADS")}
    env.update(settings)
    out = subprocess.run([sys.executable, "-c", "import cascade; print(cascade.threads())"],
                         env=env, check=True, capture_output=True, text=True)
    return int(out.stdout)


def test_the_count_follows_the_settings(restore_threads):
    assert threads_in_a_new_process(CASCADE_NUM_THREADS="3") == 3
    assert threads_in_a_new_process(OMP_NUM_THREADS="2") == 2
    assert threads_in_a_new_process(OMP_NUM_THREADS="5,2", CASCADE_NUM_THREADS="4") == 4
    assert threads_in_a_new_process(OMP_NUM_THREADS="6,2") == 6
    everything = threads_in_a_new_process()
    assert 1 <= everything <= len(os.sched_getaffinity(0))  # a cgroup quota may lower it
    assert threads_in_a_new_process(CASCADE_NUM_THREADS="many", OMP_NUM_THREADS="0") == everything
    cascade.set_threads(5)
    assert cascade.threads() == 5
    cascade.set_threads(0)
    before = os.environ.get("CASCADE_NUM_THREADS")
    try:  # read at every call: a change of the environment counts at once
        os.environ["CASCADE_NUM_THREADS"] = "2"
        assert cascade.threads() == 2
    finally:
        if before is None:
            del os.environ["CASCADE_NUM_THREADS"]
        else:
            os.environ["CASCADE_NUM_THREADS"] = before
