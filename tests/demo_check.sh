#!/usr/bin/env bash
# The demonstration runs headless in octave-cli and writes its four pictures.
set -eu
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$OCTAVE_CLI" --norc --no-gui --silent --no-history --eval \
    "addpath('$PLUGINS'); addpath('$SOURCE_DIR/demo'); demo_output = '$out'; cascade_demo"
for f in denoise.png wavelet_packets.png cosine_packets.png best_basis.png; do
    [ -s "$out/$f" ] || { echo "the demonstration wrote no $f"; exit 1; }
done
