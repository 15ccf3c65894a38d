#!/usr/bin/env bash
# Every plug-in has a help file with an example, Contents.m lists every plug-in, and every
# help lists, in double quotes, every message its plug-in's source can give and says that
# inputs are real double matrices (tests/help_messages.py reads the messages from the sources).
set -u
status=0
for source in "$SOURCE_DIR"/plugins/*.cpp; do
    name=$(basename "$source" .cpp)
    help="$SOURCE_DIR/help/$name.m"
    if [ ! -f "$help" ]; then echo "no help file for $name"; status=1; continue; fi
    grep -q "Example" "$help" || { echo "$name.m has no example"; status=1; }
    grep -q "^%$(echo "$name" | tr a-z A-Z) " "$help" || { echo "$name.m lacks its H1 line"; status=1; }
    grep -qE "^%   $name +- " "$SOURCE_DIR/help/Contents.m" 2>/dev/null || { echo "Contents.m does not list $name"; status=1; }
done

if ! command -v python3 > /dev/null; then
    echo "python3 is needed to read the messages from the sources"
    exit 1
fi
messages="$SOURCE_DIR/tests/help_messages.py"
python3 "$messages" "$SOURCE_DIR" || status=1

# The message check itself must notice what it exists to notice: run it on a copy of the
# sources with one fault each and expect the line that names the fault.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expect_fault() {  # description, expected line (fixed string); the copy in $work/src is faulty
    local out
    out=$(python3 "$messages" "$work/src")
    if ! grep -qF -- "$2" <<< "$out"; then
        echo "help_messages.py misses $1: no line \"$2\""
        status=1
    fi
}
fresh_copy() {
    rm -rf "$work/src"
    mkdir -p "$work/src"
    cp -r "$SOURCE_DIR/plugins" "$SOURCE_DIR/host" "$SOURCE_DIR/help" "$work/src/"
}

fresh_copy
sed -i 's/numeric/numerical/g' "$work/src/help/CircDecompose.m"
expect_fault "a message left out of a help" \
    'CircDecompose.m does not list the message "CircDecompose requires a numeric level"'

fresh_copy
sed -i 's/double/plain/g' "$work/src/help/SubbandTree.m"
expect_fault "a help without the inputs sentence" \
    'SubbandTree.m does not say that inputs are real double matrices'

fresh_copy
sed -i 's/^%   See also/%   "SubbandTree requires D > 99". See also/' "$work/src/help/SubbandTree.m"
expect_fault "a help listing a message its plug-in never gives" \
    'SubbandTree.m lists "SubbandTree requires D > 99"'

fresh_copy
sed -i 's/"SubbandTree requires D >= 0"/"SubbandTree requires D >= 1"/' "$work/src/plugins/SubbandTree.cpp"
expect_fault "a changed message in a plug-in" \
    'SubbandTree.m does not list the message "SubbandTree requires D >= 1"'

fresh_copy
sed -i 's/const Filter h = filter_of(prhs\[2\], name);/&\n    check_odd(h, "CircDecompose requires an odd filter");/' \
    "$work/src/plugins/CircDecompose.cpp"
expect_fault "a message handed to a routine the table does not know" \
    'the string "CircDecompose requires an odd filter" is no argument the help check reads'

fresh_copy
sed -i 's/const Filter h = filter_of(prhs\[2\], name);/&\n    gateway::require_odd(h, name);/' "$work/src/plugins/CircDecompose.cpp"
expect_fault "a call of an unknown gateway step" 'uses gateway::require_odd'

fresh_copy
sed -i 's|^}  // namespace gateway|void require_odd(const Filter\& h, const char* plugin);\n&|' "$work/src/host/gateway.h"
expect_fault "a new step in a gateway header" 'host/gateway.h declares require_odd'

fresh_copy
sed -i 's/"requires a nonempty signal"/"requires a signal"/' "$work/src/host/gateway.cpp"
expect_fault "a changed shared text" 'the string "requires a signal" is neither a known message text'

fresh_copy
printf '%s\n' 'namespace gateway { void odd(const char* p) { fail(p, "requires an odd filter"); } }' \
    >> "$work/src/host/pyramid_gateway.cpp"
expect_fault "a new shared text" 'the string "requires an odd filter" is neither a known message text'

fresh_copy
sed -i 's|#include "host/gateway.h"|&\n#include "host/filter_gateway.h"|' "$work/src/plugins/SubbandRebuild.cpp"
expect_fault "a host header the table does not know" 'includes host/filter_gateway.h'

exit $status
