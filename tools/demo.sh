#!/usr/bin/env bash
# A short demonstration through the embedded host: decompose a signal with CircDecompose,
# rebuild it with CircRecompose, and report the reconstruction error.
set -eu
mexrun=${1:-build/bin/mexrun}
d4="[0.48296291314453416 0.83651630373780794 0.22414386804201339 -0.12940952255126037]"
signal="[0 1 2 3 4 5 6 7 7 6 5 4 3 2 1 0]"
echo "signal:          $signal"
coefficients=$("$mexrun" CircDecompose "$signal" 1 "$d4")
echo "coefficients:    [$coefficients]"
rebuilt=$("$mexrun" CircRecompose "[$coefficients]" 1 "$d4")
echo "reconstruction:  [$rebuilt]"
awk -v a="${signal//[\[\]]/}" -v b="$rebuilt" 'BEGIN {
    n = split(a, x, " "); split(b, y, " "); e = 0;
    for (i = 1; i <= n; i++) { d = x[i] - y[i]; if (d < 0) d = -d; if (d > e) e = d }
    printf "largest reconstruction error: %.3g\n", e }'
