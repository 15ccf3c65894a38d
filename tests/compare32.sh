#!/usr/bin/env bash
# Runs every call of $CALLS through the 64-bit and the 32-bit mexrun and requires the same
# output, bit for bit (17 significant digits), the same messages and the same exit status.
set -u
failures=0
count=0
while IFS= read -r line; do
    case "$line" in ''|'#'*) continue ;; esac
    eval "args=($line)"
    out64=$("$MEXRUN64" "${args[@]}" 2>&1); code64=$?
    out32=$("$MEXRUN32" "${args[@]}" 2>&1); code32=$?
    count=$((count + 1))
    if [ "$code64" != "$code32" ] || [ "$out64" != "$out32" ]; then
        echo "DIFFERENT: $line" >&2
        diff <(echo "$out64") <(echo "$out32") | head -5 >&2
        failures=$((failures + 1))
    fi
done < "$CALLS"
echo "$count calls compared, $failures different"
[ "$failures" -eq 0 ] && [ "$count" -gt 0 ]
