"""The examples in the docstrings run as shown; the type stubs and the README's table of
functions say what the table in cascade/_functions.py says."""
import doctest
import inspect
import os
import re

import numpy as np
import pytest

import cascade
from cascade import _functions
from conftest import ENTRIES

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGE = os.path.join(HERE, os.pardir, "cascade")


def run_examples(obj, name):
    finder = doctest.DocTestFinder(recurse=False)
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    tests = finder.find(obj, name, globs={"cascade": cascade, "np": np})
    assert tests and tests[0].examples, f"{name} has no example"
    for test in tests:
        runner.run(test)
    return runner.summarize(verbose=False)


@pytest.mark.parametrize("name", sorted(ENTRIES))
def test_every_function_has_examples_that_run(name):
    f = getattr(cascade, name)
    assert run_examples(f, name).failed == 0
    assert f"``{ENTRIES[name].plugin}``" in f.__doc__


def test_the_package_examples_run():
    assert run_examples(cascade, "cascade").failed == 0
    pytest.importorskip("dask.array")
    from cascade import dask as layer
    assert run_examples(layer, "cascade.dask").failed == 0


def test_signatures_keep_the_plugins_order_and_name_their_axis():
    sig = inspect.signature(cascade.symmetric_decompose)
    assert list(sig.parameters) == ["x", "level", "ht", "h", "axis"]
    assert sig.parameters["axis"].kind is inspect.Parameter.KEYWORD_ONLY
    assert list(inspect.signature(cascade.local_cosine_tree).parameters) == ["x", "depth", "axis"]
    assert inspect.signature(cascade.circ_decompose2d).parameters["axes"].default == (-2, -1)
    assert list(inspect.signature(cascade.packet_best_basis).parameters) == ["table", "cost", "parameter"]


@pytest.mark.parametrize("module, file", [("cascade", "__init__.pyi"), ("cascade.dask", "dask.pyi")])
def test_the_type_stubs_are_rendered_from_the_table(module, file):
    # After a change of the table: cascade._functions.write_stubs("python/cascade")
    with open(os.path.join(PACKAGE, file)) as shipped:
        assert shipped.read() == _functions.stub_text(module)


def test_the_readmes_map_every_function_to_its_plugin():
    # The package's README and the project's, which has the same section.
    for path in (os.path.join(HERE, os.pardir, "README.md"), os.path.join(HERE, os.pardir, os.pardir, "README.md")):
        with open(path) as readme:
            text = readme.read()
        rows = dict(re.findall(r"^\| `cascade\.(\w+)\(.*?\)` \| `(\w+)` \|", text, re.M))
        assert rows == {e.name: e.plugin for e in ENTRIES.values()}, path
