#!/usr/bin/env bash
# Every plug-in timed as a user's call runs it, beside its kernel alone and its peers (FFTW,
# PyWavelets, scipy.fft), in one run on one core, printed as one table (bench/README.md).
# With --threads [LIST], the scaling table instead: the headline cases at each thread count,
# on the CPUs the script was given (no pinning to one core unless --cpu names a list).
#
#   bench/compare.sh [--build DIR] [--cpu N|LIST|auto|none] [cascade_compare options ...]
#
# Options after these go to the driver: --quick, --filter REGEX, --list, --markdown,
# --rounds N, --batch-ms MS, --no-python, --threads [LIST], --pin first|none.
# `make bench BENCH="--quick"` and `make bench-scaling` run this.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$root/build
cpu=""
scaling=""
args=()
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --cpu) cpu=$2; shift 2 ;;
        --threads) scaling=yes; args+=("$1"); shift ;;
        *) args+=("$1"); shift ;;
    esac
done
# One core for the table of one thread; every CPU there is for the scaling table.
[ -z "$cpu" ] && { [ -n "$scaling" ] && cpu=none || cpu=auto; }

driver=$build/bin/cascade_compare
if [ ! -x "$driver" ]; then
    echo "compare.sh: $driver is not built: cmake --build $build --target cascade_compare" >&2
    echo "            (it is part of bench/, which needs Google Benchmark: apt-get install libbenchmark-dev)" >&2
    exit 2
fi

# The Python peers want numpy, scipy and PyWavelets: Debian's python3 has them once
# python3-numpy, python3-scipy and python3-pywt are installed. PYTHON=... picks another.
python=""
for candidate in ${PYTHON:-} python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import numpy' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [ -z "$python" ]; then
    echo "compare.sh: no Python with numpy, so no PyWavelets or scipy peers" \
         "(apt-get install python3-numpy python3-scipy python3-pywt)" >&2
    args+=(--no-python)
else
    missing=""
    "$python" -c 'import scipy.fft' 2>/dev/null || missing="$missing python3-scipy"
    "$python" -c 'import pywt' 2>/dev/null || missing="$missing python3-pywt"
    if [ -n "$missing" ]; then
        echo "compare.sh: the peers that need$missing are skipped (apt-get install$missing)" >&2
    fi
    args+=(--python "$python" --peers "$here/harness/peers.py")
fi
mkdir -p "$build/bench"
args+=(--wisdom "$build/bench/fftw-wisdom")

# The core that was idlest over half a second, from /proc/stat (idle and iowait ticks).
idlest_cpu() {
    local before after
    before=$(grep '^cpu[0-9]' /proc/stat)
    sleep 0.5
    after=$(grep '^cpu[0-9]' /proc/stat)
    paste <(echo "$before") <(echo "$after") |
        awk '{ half = NF / 2; idle = ($(half + 5) + $(half + 6)) - ($5 + $6);
               if (best == "" || idle > most) { most = idle; best = substr($1, 4) } }
             END { print best }'
}

# The driver and its Python peer process share one core (the peer inherits the pinning), so
# their batches alternate on the same unit.
if [ "$cpu" != none ] && command -v taskset >/dev/null 2>&1; then
    [ "$cpu" = auto ] && cpu=$(idlest_cpu)
    if [ -n "$cpu" ]; then
        echo "compare.sh: pinned to CPU(s) $cpu" >&2
        exec taskset -c "$cpu" "$driver" "${args[@]}"
    fi
fi
exec "$driver" "${args[@]}"
