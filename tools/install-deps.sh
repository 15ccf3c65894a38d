#!/usr/bin/env bash
# The one list of the Debian packages that the build, the tests and the demonstration use, and
# the one way they are installed: `make` runs this script, and so does CI, with the same options.
#
# As root with apt-get, whatever is missing is installed (without recommended packages: the list
# names everything that is needed) and the script fails if anything could not be. Otherwise it
# names what is missing, and fails only when a required package is among them; the build then
# skips the parts that need the optional ones.
set -u

# Needed for every build.
required=(
    cmake make g++
    libgtest-dev libgmock-dev     # unit tests
    libbenchmark-dev              # bench/
)
# Each enables its part of the build and the tests.
optional=(
    octave liboctave-dev          # Octave plug-ins, Octave tests, the Octave package
    gnuplot-nox                   # the demonstration draws its pictures with gnuplot ...
    fonts-freefont-otf            # ... Octave's text renderer needs its default font ...
    ghostscript                   # ... and Octave's print needs Ghostscript for PNG files
    g++-multilib                  # the 32-bit plug-ins and their tests
    valgrind                      # mexrun under valgrind
    clang libclang-rt-14-dev      # the coverage-guided fuzzing run
    libfftw3-dev                  # the FFTW comparison benchmarks
    python3-numpy python3-scipy python3-pywt   # the Python peers of `make bench`
    python3-dev pybind11-dev      # the Python package (python/), built by `make` ...
    python3-pytest                # ... its tests ...
    python3-dask python3-distributed   # ... those of its Dask layer ...
    python3-setuptools python3-wheel python3-venv   # ... and `pip install` of it into a venv
    python3                       # the checks of the help files
)

missing() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

mapfile -t absent < <(missing "${required[@]}" "${optional[@]}")
[ ${#absent[@]} -eq 0 ] && exit 0

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "installing: ${absent[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq </dev/null \
        && apt-get install -y -qq --no-install-recommends "${absent[@]}" </dev/null >/dev/null
    mapfile -t still < <(missing "${absent[@]}")
    if [ ${#still[@]} -gt 0 ]; then
        echo "error: could not install: ${still[*]}" >&2
        exit 1
    fi
    exit 0
fi

mapfile -t absent_required < <(missing "${required[@]}")
if [ ${#absent_required[@]} -gt 0 ]; then
    echo "missing required packages; as root: apt-get install ${absent[*]}" >&2
    exit 1
fi
echo "note: optional packages not installed (their parts are skipped): ${absent[*]}"
