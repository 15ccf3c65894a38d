#!/usr/bin/env bash
# Installs the build into a fresh prefix and calls a plug-in through the installed mexrun.
set -eu
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null
for f in bin/mexrun lib/cascade/mex/CircDecompose.mexa64 lib/cascade/mex/CircDecompose.m share/doc/cascade/README.md; do
    [ -e "$prefix/$f" ] || { echo "missing $f"; exit 1; }
done
got=$("$prefix/bin/mexrun" CircDecompose "[1 2 3 4]" 7 "[1 1]")
[ "$got" = "1 2 3 4" ] || { echo "installed mexrun gave [$got]"; exit 1; }
if [ -x "$prefix/lib/cascade/bin32/mexrun" ]; then
    got=$("$prefix/lib/cascade/bin32/mexrun" CircDecompose "[1 2 3 4]" 7 "[1 1]")
    [ "$got" = "1 2 3 4" ] || { echo "installed 32-bit mexrun gave [$got]"; exit 1; }
fi
echo "installed and ran from $prefix"
