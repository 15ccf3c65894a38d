#!/usr/bin/env bash
# Every plug-in has a help file with an example, and Contents.m lists every plug-in.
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
exit $status
