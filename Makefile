# make       builds every plug-in and mexrun, then runs a short demonstration through mexrun
# make test  builds and runs the whole test suite
# make bench builds, then times every plug-in beside its kernel and its peers on one core
#            (bench/README.md); options go in BENCH, e.g. make bench BENCH="--quick --filter Circ"
# make bench-scaling  the headline case of every plug-in at 1, 2, 4, 8 and all threads, beside
#            threaded FFTW and scipy.fft workers; BENCH as above, e.g. BENCH="--filter Cosine"
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build demo test bench bench-scaling bench-python deps clean

all: build demo

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@bash tools/demo.sh $(BUILD)/bin/mexrun

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@bash bench/compare.sh --build $(BUILD) $(BENCH)

bench-scaling: build
	@bash bench/compare.sh --build $(BUILD) --threads $(BENCH)

# The Python functions beside PyWavelets and scipy.fft, and cascade.dask on a local cluster, with
# the interpreter the package was built for.
bench-python: build
	@py=$$(sed -n 's/^Python3_EXECUTABLE:FILEPATH=//p' $(BUILD)/CMakeCache.txt); \
	PYTHONPATH=$(BUILD)/python $${py:-python3} bench/python_peers.py --markdown && \
	PYTHONPATH=$(BUILD)/python $${py:-python3} bench/python_dask.py --markdown

clean:
	rm -rf $(BUILD)
