#!/usr/bin/env bash
# Runs the commands that README.md shows, as a reader would type them in the project's top
# folder, and checks what they print where the README says so.
#
#   ```sh blocks:     every line is a command, run by bash; the comment lines right after a
#                     command ("# ...") are exactly what it prints on standard output.
#                     Commands that start with `make` (the build, this very test suite, the
#                     benchmarks) are not run.
#   ```matlab blocks: run in octave-cli, line by line; on a line `NAME = ...  % VALUE`, the
#                     comment is the value NAME must have (to the four decimals shown).
#   ```python blocks: each run as a script of its own, with the built package importable; it
#                     must end without an error.
# Blocks without a language are call synopses, not commands.
#
# Environment: SOURCE_DIR (the checkout), BUILD_DIR (its build tree), OCTAVE_CLI and PYTHON (the
# interpreter the Python package was built for; both optional).
set -u
readme=$SOURCE_DIR/README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The reader's top folder: a copy of the sources, with the build tree as build/.
if git -C "$SOURCE_DIR" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$SOURCE_DIR" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$work")
else
    (cd "$SOURCE_DIR" && find . -path ./build -prune -o -type f -print0 | xargs -0 cp --parents -t "$work")
fi
rm -rf "$work/build" "$work/demo/output"
ln -s "$BUILD_DIR" "$work/build"
# `python3` in the README is the interpreter that has the package's dependencies.
if [ -n "${PYTHON:-}" ]; then
    mkdir -p "$work/.bin"
    ln -s "$PYTHON" "$work/.bin/python3"
    export PATH="$work/.bin:$PATH"
fi
export HOME="$work/home"
mkdir -p "$HOME"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# ---- shell commands -------------------------------------------------------------------
commands=()     # each command ...
expected=()     # ... and the lines it must print, newline-separated ("" when none stated)
lang=""
while IFS= read -r line; do
    if [[ $line =~ ^\`\`\`(.*)$ ]]; then
        if [ -z "$lang" ]; then lang=${BASH_REMATCH[1]:-none}; else lang=""; fi
        continue
    fi
    [ "$lang" = sh ] || continue
    if [[ $line =~ ^#\ ?(.*)$ ]]; then
        [ ${#commands[@]} -gt 0 ] || { fail "README: output line before any command: $line"; continue; }
        last=$((${#commands[@]} - 1))
        expected[$last]+="${BASH_REMATCH[1]}"$'\n'
    elif [ -n "${line// /}" ]; then
        commands+=("$line")
        expected+=("")
    fi
done < "$readme"

ran=0
for i in "${!commands[@]}"; do
    cmd=${commands[$i]}
    bare=${cmd%%#*}
    bare=$(echo "$bare" | sed 's/[[:space:]]*$//')
    case "$bare" in
        make | make\ *) continue ;;
        octave-cli*)
            if [ -z "${OCTAVE_CLI:-}" ]; then echo "SKIPPED (no Octave): $bare"; continue; fi ;;
        *python3* | *venv/bin/*)
            if [ -z "${PYTHON:-}" ]; then echo "SKIPPED (no Python package): $bare"; continue; fi ;;
    esac
    out=$(cd "$work" && bash -c "$bare" 2>"$work/stderr" </dev/null)
    status=$?
    ran=$((ran + 1))
    if [ $status -ne 0 ]; then
        fail "'$bare' exited with status $status: $(head -3 "$work/stderr")"
        continue
    fi
    if [ -n "${expected[$i]}" ] && [ "$out"$'\n' != "${expected[$i]}" ]; then
        fail "'$bare' printed:"$'\n'"$out"$'\n'"the README says:"$'\n'"${expected[$i]}"
    fi
done
echo "ran $ran shell commands from the README"

# ---- MATLAB/Octave examples --------------------------------------------------------------
if [ -z "${OCTAVE_CLI:-}" ]; then
    echo "SKIPPED (no Octave): the MATLAB examples"
else
    script=$work/readme_examples.m
    {
        echo "addpath ('$work/build/octave');"
        echo "function check_value (name, got, want_text, line)"
        echo "  want = eval (['[' want_text ']']);"
        echo "  if (! isequal (size (got), size (want)) || any (abs (got(:) - want(:)) > 1e-4))"
        echo "    error ('README line %d: %s is %s, the README says %s', line, name, mat2str (got, 6), want_text);"
        echo "  end"
        echo "end"
        awk '/^```/ { open = !open; lang = open ? substr($0, 4) : ""; next }
             open && lang == "matlab" {
                 line = $0; gsub(/\047/, "\047\047", line)
                 if (match($0, /^[A-Za-z_][A-Za-z0-9_]* *=[^%]*%/)) {
                     name = $0; sub(/ *=.*/, "", name)
                     code = $0; sub(/ *%.*/, "", code)
                     want = $0; sub(/^[^%]*% */, "", want); gsub(/\047/, "\047\047", want)
                     printf "%s;\ncheck_value (\047%s\047, %s, \047%s\047, %d);\n", code, name, name, want, NR
                 } else if ($0 ~ /^help /) {
                     printf "assert (! isempty (evalc (\047%s\047)), \047README line %d: no help\047);\n", line, NR
                 } else {
                     print $0
                 }
             }' "$readme"
        echo "disp ('README examples ran');"
    } > "$script"
    (cd "$work" && "$OCTAVE_CLI" --norc --no-gui --silent --no-history "$script") || fail "the MATLAB examples (script: see above)"
fi

# ---- Python examples ------------------------------------------------------------------------
if [ -z "${PYTHON:-}" ]; then
    echo "SKIPPED (no Python package): the Python examples"
else
    awk -v dir="$work" '/^```/ { open = !open; if (open && substr($0, 4) == "python") { k++; file = sprintf("%s/readme_example_%d.py", dir, k); lines[k] = NR } else file = ""; next }
         open && file != "" { print > file }' "$readme"
    for example in "$work"/readme_example_*.py; do
        [ -e "$example" ] || continue
        (cd "$work" && PYTHONPATH="$work/build/python" "$PYTHON" "$example" >/dev/null 2>"$work/stderr") \
            || fail "the Python example $(basename "$example"): $(tail -3 "$work/stderr")"
    done
fi

[ $failures -eq 0 ] && echo "every README command ran as stated"
exit $((failures > 0))
