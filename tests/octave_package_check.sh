#!/usr/bin/env bash
# Installs the Octave package into a temporary prefix with pkg install, loads it, calls a
# plug-in and its help, runs the self-tests of every help file with `pkg test` and the demos
# with `demo`, then unloads and uninstalls it. Octave's home, temporary files and the test
# log all live in the temporary prefix, so nothing outside it is touched, also as root.
set -eu
package=$(cd "$(dirname "$PACKAGE")" && pwd)/$(basename "$PACKAGE")
names=$(for f in "$SOURCE_DIR"/plugins/*.cpp; do printf "'%s' " "$(basename "$f" .cpp)"; done)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
mkdir -p "$prefix/home" "$prefix/tmp"
export HOME="$prefix/home" TMPDIR="$prefix/tmp"
# pkg install builds with as many jobs as OMP_NUM_THREADS allows (else one per CPU).
export OMP_NUM_THREADS="${OMP_NUM_THREADS:-6}"
cd "$prefix"  # pkg test writes fntests.log into the working folder
"$OCTAVE_CLI" --norc --no-gui --silent --no-history --eval "
  pkg ('prefix', '$prefix/share', '$prefix/lib');
  pkg ('local_list', '$prefix/octave_packages');
  pkg ('global_list', '$prefix/octave_packages_global');
  pkg ('install', '-local', '$package');
  pkg load cascade;
  y = CircDecompose ([1 2 3 4], 0, [1 1] / sqrt (2));
  assert (abs (y - [5 2 1/sqrt(2) 1/sqrt(2)]) < 1e-15);
  names = {$names};
  for k = 1:numel (names)
    name = names{k};
    assert (exist (name) == 3, [name ' is not callable']);
    % Each help file is installed once, beside its plug-in.
    helps = file_in_loadpath ([name '.m'], 'all');
    assert (numel (helps) == 1, sprintf ('%s.m is installed %d times', name, numel (helps)));
    assert (strcmp (fileparts (helps{1}), fileparts (which (name))), [name '.m is not beside ' name '.mex']);
    assert (! isempty (strfind (evalc (['help ' name]), 'Example')), [name ' has no help']);
  end
  [passed, tests] = test ('CircDecompose');
  assert (tests > 0 && passed == tests, 'test CircDecompose: %d of %d tests pass', passed, tests);

  % Every plug-in's help file is tested once, and every test passes.
  report = evalc ('pkg test cascade');
  printf ('%s', report);
  % One line per file tested, between these two headings; a failure summary repeats some.
  listed = regexp (report, 'Integrated test scripts:(.*)Fixed test scripts:', 'tokens', 'once');
  assert (! isempty (listed), 'pkg test printed no list of the files it tested');
  files = regexp (listed{1}, '(\w+)\.m *\.* *pass +(\d+)/(\d+)', 'tokens');
  tested = cellfun (@(t) t{1}, files, 'uniformoutput', false);
  ok = true;
  for k = 1:numel (names)
    times = sum (strcmp (tested, names{k}));
    if (times != 1)
      printf ('pkg test ran the tests of %s.m %d times, want once\n', names{k}, times);
      ok = false;
    end
  end
  for k = 1:numel (files)
    [name, passed, total] = deal (files{k}{1}, str2double (files{k}{2}), str2double (files{k}{3}));
    if (! any (strcmp (names, name)))
      printf ('pkg test ran %s.m, which is no plug-in help file\n', name);
      ok = false;
    elseif (passed != total)
      printf ('%s.m: %d of %d tests pass\n', name, passed, total);
      ok = false;
    end
  end
  failures = regexp (report, '\n +PASS +\d+\n +FAIL +(\d+)\n', 'tokens', 'once');
  if (isempty (failures) || str2double (failures{1}) != 0)
    printf ('pkg test reports failures\n');
    ok = false;
  end
  if (! ok)
    printf ('%d help files tested, want the %d plug-ins once each; the log of the failures:\n', ...
            numel (files), numel (names));
    type ('fntests.log');
    exit (1);
  end
  printf ('pkg test: the %d plug-in help files tested once each, every test passes\n', numel (names));

  % Every demo runs and prints something after showing its code.
  demos = 0;
  for k = 1:numel (names)
    [code, idx] = test (names{k}, 'grabdemo');
    for i = 1:numel (idx) - 1
      out = evalc (sprintf ('demo %s %d', names{k}, i));
      shown = sprintf ('%s example %d:%s\n\n', names{k}, i, code(idx(i):idx(i+1)-1));
      assert (strncmp (out, shown, numel (shown)), 'demo %s did not show its code', names{k});
      assert (isempty (strfind (out, sprintf ('%s example %d: failed', names{k}, i))), ...
              'demo %s failed:\n%s', names{k}, out);
      assert (! isempty (strtrim (out(numel (shown)+1:end))), 'demo %s printed nothing', names{k});
      demos += 1;
    end
  end
  [~, idx] = test ('CircDecompose', 'grabdemo');
  assert (! isempty (idx), 'CircDecompose has no demo');
  printf ('%d demos ran and printed their results\n', demos);

  pkg unload cascade;
  assert (exist ('CircDecompose') == 0, 'CircDecompose is still found after pkg unload');
  pkg ('uninstall', '-local', 'cascade');
  assert (isempty (pkg ('list')), 'cascade is still listed after pkg uninstall');
  disp ('package installed, loaded, tested, unloaded and uninstalled');"
# pkg uninstall removes every folder the package had.
left=$(find "$prefix/share" "$prefix/lib" -mindepth 1 2> /dev/null || true)
if [ -n "$left" ]; then
    echo "left behind by pkg uninstall:"
    echo "$left"
    exit 1
fi
