#!/usr/bin/env bash
# Installs the Octave package into a temporary prefix with pkg install, loads it and calls a
# plug-in and its help. Nothing outside the temporary prefix is touched, also when run as root.
set -eu
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$OCTAVE_CLI" --norc --no-gui --silent --eval "
  pkg prefix $prefix/share $prefix/lib;
  pkg local_list $prefix/octave_packages;
  pkg global_list $prefix/octave_packages_global;
  pkg install -local $PACKAGE;
  pkg load cascade;
  y = CircDecompose ([1 2 3 4], 0, [1 1] / sqrt (2));
  assert (abs (y - [5 2 1/sqrt(2) 1/sqrt(2)]) < 1e-15);
  names = {$(for f in "$SOURCE_DIR"/plugins/*.cpp; do printf "'%s' " "$(basename "$f" .cpp)"; done)};
  for k = 1:numel (names)
    assert (exist (names{k}) == 3, [names{k} ' is not callable']);
    assert (! isempty (strfind (evalc (['help ' names{k}]), 'Example')), [names{k} ' has no help']);
  end
  disp ('package installed, loaded and called');"
