#!/usr/bin/env bash
# Writes cascade-VERSION.tar.gz in Octave's package layout into OUTDIR:
#   DESCRIPTION, INDEX, COPYING, src/ (sources and a Makefile for mkoctfile), inst/ (help files,
#   which post_install.m moves beside the installed plug-ins) and post_install.m.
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

# INDEX: the families of Contents.m as categories, each with its plug-ins.
{
    echo "cascade >> Fast wavelet, packet and trigonometric transforms"
    awk '/^% cascade:/ || /^% Version/ { next }
         /^% [A-Za-z]/ { sub(/^% /, ""); print; next }
         /^%   [A-Za-z][A-Za-z0-9]* +- / { print "  " $2 }' "$top/help/Contents.m"
} > "$pkg/INDEX"

mkdir -p "$outdir"
tar -C "$stage" -czf "$outdir/cascade-$version.tar.gz" "cascade-$version"
echo "$outdir/cascade-$version.tar.gz"
