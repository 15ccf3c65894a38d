#!/usr/bin/env bash
# StationaryDecompose and StationaryRecompose through mexrun and the built .mexa64 files.
source "$TESTS_DIR/lib.sh"

# expect_shape "ROWS COLS" ARGS...: exit 0 and an output of that shape.
expect_shape() {
    local want=$1; shift
    local got
    got=$("$MEXRUN" --shape "$@" 2>/dev/null | head -n 1) || { fail_check "exit $? for: $*"; return; }
    [ "$got" = "$want" ] || fail_check "$*: shape [$got], want [$want]"
}
h="[$r2 $r2]"
d4="[0.48296291314453414 0.83651630373780794 0.22414386804201339 -0.12940952255126037]"

# Haar, n = 4, L = 1: column 0 the two smooth halves, column 1 the two detail halves
# (unshifted, then shifted right by one sample).
table="[2.1213203435596424 $r2; 4.9497474683058327 $r2; 3.5355339059327378 -2.1213203435596424; 3.5355339059327378 $r2]"
expect_near "2.1213203435596424 $r2 4.9497474683058327 $r2 3.5355339059327378 -2.1213203435596424 3.5355339059327378 $r2" \
    1e-14 StationaryDecompose "[1 2 3 4]" 1 "$h"
expect_near "1 2 3 4" 1e-14 StationaryRecompose "$table" "$h"
expect_shape "4 2" StationaryDecompose "[1;2;3;4]" 0.5 "$h"
expect_out "$(printf '4 1\n1\n2\n3\n4')" --shape StationaryDecompose "[1 2 3 4]" 2 "$h"
expect_out "$(printf '1 4\n1 2 3 4')" --shape StationaryRecompose "[1;2;3;4]" "$h"
expect_shape "8 4" StationaryDecompose "[1 2 3 4 5 6 7 8]" -0.5 "$d4"

# Round trips through files of intermediate results.
file=$(mktemp)
"$MEXRUN" StationaryDecompose "[3 -1 4 1 -5 9 2 -6]" 0 "$d4" > "$file"
expect_near "3 -1 4 1 -5 9 2 -6" 1e-13 StationaryRecompose "@$file" "$d4"
"$MEXRUN" StationaryDecompose "[3 -1 4 1 -5 9 2 -6]" 2 "$d4" > "$file"
expect_near "3 -1 4 1 -5 9 2 -6" 1e-13 StationaryRecompose "@$file" "$d4"
rm -f "$file"

expect_error 1 "StationaryDecompose requires three input arguments." StationaryDecompose "[1 2 3 4]" 1
expect_error 1 "StationaryDecompose requires one output argument." --nargout 0 StationaryDecompose "[1 2 3 4]" 1 "$h"
expect_error 1 "StationaryDecompose requires dyadic length" StationaryDecompose "[1 2 3]" 1 "$h"
expect_error 1 "StationaryTable requires D < log_2(n)" StationaryDecompose "[1 2 3 4]" -1 "$h"
expect_error 1 "StationaryTable requires D < log_2(n)" StationaryDecompose "[1 2 3 4]" -0.6 "$h"
expect_error 1 "StationaryTable requires D >= 0" StationaryDecompose "[1 2 3 4]" 3 "$h"
expect_error 1 "StationaryDecompose requires a numeric level" StationaryDecompose "[1 2 3 4]" nan "$h"
expect_error 1 "StationaryRecompose requires two input arguments." StationaryRecompose "[1 2 3 4]"
expect_error 1 "StationaryRecompose requires one output argument." --nargout 2 StationaryRecompose "[1;2]" "$h"
expect_error 1 "StationaryRecompose requires dyadic length" StationaryRecompose "zeros(3,2)" "$h"
expect_error 1 "StationaryRecompose requires D <= log_2(n)" StationaryRecompose "[1 2 3 4 5 6 7 8]" "$h"
expect_error 1 "StationaryRecompose requires D >= 0" StationaryRecompose "zeros(4,0)" "$h"
finish
