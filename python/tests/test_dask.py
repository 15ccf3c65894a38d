"""cascade.dask: lazy results of the right shape, dtype and chunks, computed on a local cluster
of worker processes bit for bit as in memory; the workers' thread count as the cluster set it."""
import os

import numpy as np
import pytest

da = pytest.importorskip("dask.array")
distributed = pytest.importorskip("distributed")

import cascade  # noqa: E402
from cascade import dask as lazy  # noqa: E402
from conftest import H, H4, HT, assert_same_bits, noise  # noqa: E402


@pytest.fixture(scope="module")
def client():
    # Two worker processes of one thread each, told to use three threads for large calls.
    env = {"OMP_NUM_THREADS": "3", "CASCADE_NUM_THREADS": ""}
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  env=env, silence_logs=40) as cluster, distributed.Client(cluster) as c:
        yield c


# name, in-memory input, its chunks, the other arguments, keywords, the chunks the result must have
CASES = [
    ("circ_decompose", noise((12, 64), 1), (5, 16), (2, H4), {}, ((5, 5, 2), (64,))),
    ("symmetric_decompose", noise((64, 6), 2), (64, 2), (1, HT, H), {"axis": 0}, ((64,), (2, 2, 2))),
    ("cosine_transform2", noise((4, 3, 32), 3), (2, 3, 8), (), {"axis": -1}, ((2, 2), (3,), (32,))),
    ("lowpass_decimate", noise((16, 4), 4), (16, 2), (H4,), {"axis": 0}, ((8,), (2, 2))),
    ("block_median_decompose", noise((5, 27), 5), (3, 9), (1, 2), {}, ((3, 2), (54,))),
    ("circ_decompose2d", noise((4, 16, 16), 6), (2, 8, 8), (1, H4), {}, ((2, 2), (16,), (16,))),
    ("subband_tree", noise((6, 32), 7), (3, 32), (2, H4), {}, ((3, 3), (32,), (3,))),
    ("subband_rebuild", noise((3, 32, 3), 8), (1, 16, 3), (H4,), {}, ((1, 1, 1), (32,))),
    ("noise_level", noise((6, 32), 9), (2, 16), (), {}, ((2, 2, 2),)),
    ("threshold_coefficients", noise((6, 10), 10), (4, 5), (0.5, "soft"), {}, ((4, 2), (5, 5))),
]


@pytest.mark.parametrize("name, x, chunks, args, keywords, want_chunks", CASES, ids=[c[0] for c in CASES])
def test_lazy_results_on_the_cluster_are_the_in_memory_bits(client, name, x, chunks, args, keywords, want_chunks):
    y = getattr(lazy, name)(da.from_array(x, chunks=chunks), *args, **keywords)
    want = getattr(cascade, name)(x, *args, **keywords)
    assert isinstance(y, da.Array)
    assert y.dtype == np.float64 and y.shape == want.shape and y.chunks == want_chunks
    assert_same_bits(client.compute(y).result(), want)


def test_nothing_runs_until_computed_and_bad_arguments_fail_at_once():
    calls = []
    x = da.from_array(noise((4, 16), 11), chunks=(2, 16)).map_blocks(lambda b: calls.append(1) or b, meta=np.empty((0, 0)))
    y = lazy.circ_decompose(x, 1, H4)
    assert calls == [] and y.shape == (4, 16)
    with pytest.raises(ValueError, match="^CircDecompose requires dyadic length$"):
        lazy.circ_decompose(da.zeros((4, 12), chunks=(2, 6)), 1, H4)
    with pytest.raises(TypeError, match="complex"):
        lazy.cosine_transform2(da.zeros((2, 8), chunks=2) + 1j)


def test_workers_see_the_thread_setting_of_the_cluster(client):
    def setting():
        import cascade as worker_cascade
        return os.environ.get("OMP_NUM_THREADS"), worker_cascade.threads(), os.getpid()

    seen = client.run(setting)
    assert len(seen) == 2
    assert {(omp, threads) for omp, threads, _ in seen.values()} == {("3", 3)}
    assert os.getpid() not in {pid for _, _, pid in seen.values()}  # processes of their own
