# Shared checks for the mexrun tests: source it, call the expect_* functions, end with finish.
# MEXRUN names the program under test.
set -u
failures=0
scratch_out=$(mktemp)
scratch_err=$(mktemp)
trap 'rm -f "$scratch_out" "$scratch_err"' EXIT
r2=0.70710678118654752

fail_check() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_out "EXPECTED STDOUT" ARGS...: exit 0 and exactly this output.
expect_out() {
    local want=$1; shift
    local got
    got=$("$MEXRUN" "$@" 2>/dev/null) || { fail_check "exit $? for: $*"; return; }
    [ "$got" = "$want" ] || fail_check "$*: got [$got], want [$want]"
}

# expect_near "EXPECTED NUMBERS" TOLERANCE ARGS...: exit 0 and numbers within TOLERANCE.
expect_near() {
    local want=$1 tol=$2; shift 2
    local got
    got=$("$MEXRUN" "$@" 2>/dev/null) || { fail_check "exit $? for: $*"; return; }
    awk -v want="$want" -v got="$(echo $got)" -v tol="$tol" 'BEGIN {
        n = split(want, w, " "); m = split(got, g, " ");
        if (n != m) exit 1;
        for (i = 1; i <= n; i++) { d = w[i] - g[i]; if (d < 0) d = -d; if (d > tol) exit 1 }
    }' || fail_check "$*: got [$got], want [$want]"
}

# expect_error STATUS "MESSAGE" ARGS...: exit STATUS, nothing on stdout, and (when MESSAGE is
# not empty) exactly MESSAGE on stderr.
expect_error() {
    local status=$1 want=$2; shift 2
    local out err code
    "$MEXRUN" "$@" > "$scratch_out" 2> "$scratch_err"; code=$?
    out=$(cat "$scratch_out")
    err=$(cat "$scratch_err")
    [ "$code" = "$status" ] || fail_check "$*: exit $code, want $status"
    [ -z "$out" ] || fail_check "$*: printed [$out] on failure"
    [ -z "$want" ] || [ "$err" = "$want" ] || fail_check "$*: message [$err], want [$want]"
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}
