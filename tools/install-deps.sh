#!/usr/bin/env bash
# Installs the Debian packages the build and the tests use, when they are missing and we may
# (root with apt-get); otherwise says what is missing. Octave, the 32-bit toolchain, FFTW and the
# analysis tools are optional: without them their plug-ins, tests or benchmarks are skipped.
set -u
required=(cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev)
optional=(octave liboctave-dev gnuplot-nox g++-multilib libfftw3-dev valgrind clang libclang-rt-14-dev)

missing=()
for p in "${required[@]}" "${optional[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq </dev/null && apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null \
        || apt-get install -y -qq "${missing[@]}" </dev/null >/dev/null \
        || echo "warning: some packages could not be installed" >&2
    exit 0
fi

for p in "${required[@]}"; do
    if [[ " ${missing[*]} " == *" $p "* ]]; then
        echo "missing required package $p: apt-get install ${missing[*]}" >&2
        exit 1
    fi
done
echo "note: optional packages not installed (their parts are skipped): ${missing[*]}"
