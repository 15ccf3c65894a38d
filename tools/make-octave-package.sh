#!/usr/bin/env bash
# Writes cascade-VERSION.tar.gz in Octave's package layout into OUTDIR:
#   DESCRIPTION, INDEX, COPYING, src/ (sources and a Makefile for mkoctfile), inst/ (help files).
set -eu
version=$1
outdir=$2
top=$(cd "$(dirname "$0")/.." && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkg="$stage/cascade-$version"
mkdir -p "$pkg/src" "$pkg/inst"

cp -r "$top/host" "$top/kernels" "$top/plugins" "$pkg/src/"
rm -rf "$pkg/src/host/embedded" "$pkg/src/host/READY"
cp "$top/packaging/octave/Makefile" "$pkg/src/Makefile"
cp "$top"/help/*.m "$pkg/inst/"
cp "$top/COPYING" "$pkg/COPYING"
cp "$top/packaging/octave/post_install.m" "$pkg/post_install.m"

cat > "$pkg/DESCRIPTION" <<DESC
Name: cascade
Version: $version
Date: $(date -u +%Y-%m-%d)
Author: the cascade developers
Maintainer: the cascade developers
Title: Fast wavelet, packet and trigonometric transforms
Description: Periodic, stationary and symmetric wavelet transforms, wavelet and cosine
 packet tables, fast DCT/DST and nonlinear triadic pyramids, as MEX functions with
 exact, reproducible arithmetic.
Depends: octave (>= 6.0.0)
License: BSD-3-Clause
DESC

{
    echo "cascade >> Fast wavelet, packet and trigonometric transforms"
    awk '/^%   [A-Z][A-Za-z0-9]+ +- /{next} /^%  *[A-Z][A-Za-z0-9]* *$/{sub(/^% */,""); print; next}
         /^%   *[A-Z][A-Za-z0-9]+ /{print "  " $2}' "$top/help/Contents.m" 2>/dev/null || true
} > "$pkg/INDEX"
if [ "$(wc -l < "$pkg/INDEX")" -le 1 ]; then
    { echo "cascade >> Fast wavelet, packet and trigonometric transforms"; echo "Transforms";
      for f in "$top"/plugins/*.cpp; do echo "  $(basename "$f" .cpp)"; done; } > "$pkg/INDEX"
fi

mkdir -p "$outdir"
tar -C "$stage" -czf "$outdir/cascade-$version.tar.gz" "cascade-$version"
echo "$outdir/cascade-$version.tar.gz"
