#!/usr/bin/env bash
# The cosine packet plug-ins through mexrun and the built .mexa64 files.
source "$TESTS_DIR/lib.sh"
x4="[1 2 3 4]"
# DCT-IV of (1 2 3 4), of (1 2) and of (3 4).
c0="3.5997367212269724 -3.3399112628306842 1.7714079076345328 -1.658011555760885"
c12="1.6892463972414657 -1.4650756326574821"
c34="4.3023723269942193 -2.5474678329498746"
# Level 1 of (1 2 3 4) with the one-sample bell folding across 2|3.
f1="1.1916464854776554 -0.26376317704163621 4.7985006824267273 -2.3419647394518734"
interleave() { paste -d' ' <(tr ' ' '\n' <<<"$1") <(tr ' ' '\n' <<<"$2") <(tr ' ' '\n' <<<"$3") | tr '\n' ' '; }

# D = J: nothing folded, the last column the samples themselves.
expect_near "$(interleave "$c0" "$c12 $c34" "1 2 3 4")" 1e-14 LocalCosineTree "$x4" 2 0
expect_near "$(interleave "$c0" "$f1" "")" 1e-14 LocalCosineTree "$x4" 1 "[]"
expect_near "$c0" 1e-14 LocalCosineTree "[1;2;3;4]" 0.49 7
expect_out "$("$MEXRUN" LocalCosineTree "$x4" 2 0)" LocalCosineTree "$x4" 1.5 0
expect_out "$("$MEXRUN" LocalCosineTree "$x4" 2 0)" LocalCosineTree "$x4" 2.49 0
expect_out "$("$MEXRUN" LocalCosineTree "$x4" 0 0)" LocalCosineTree "$x4" -0.7 0
expect_out "$(printf '4 0\n\n\n\n')" --shape LocalCosineTree "$x4" -2 0
expect_out "$(printf '1 31\n1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0')" --shape LocalCosineTree 1 30 0

# Synthesis: the whole table gives (D + 1) times the signal, one column the signal.
expect_near "3 6 9 12" 1e-13 LocalCosineRebuild "[3.5997367212269724 1.6892463972414657 1;
  -3.3399112628306842 -1.4650756326574821 2; 1.7714079076345328 4.3023723269942193 3;
  -1.658011555760885 -2.5474678329498746 4]"
expect_near "1 2 3 4" 1e-14 LocalCosineRebuild "[0 1.1916464854776554; 0 -0.26376317704163621;
  0 4.7985006824267273; 0 -2.3419647394518734]"
expect_near "1 2 3 4" 1e-14 LocalCosineRebuild "[$(tr ' ' ';' <<<"$c0")]" 5 "[]"
expect_out "$(printf '1 4\n0 0 0 0')" --shape LocalCosineRebuild "zeros(4,3)"

expect_error 1 "LocalCosineTree requires three input arguments." LocalCosineTree "$x4" 1
expect_error 1 "LocalCosineTree requires one output argument." --nargout 0 LocalCosineTree "$x4" 1 0
expect_error 1 "LocalCosineTree requires dyadic length" LocalCosineTree "[1 2 3]" 1 0
expect_error 1 "LocalCosineTree requires dyadic length" LocalCosineTree "[]" 1 0
expect_error 1 "LocalCosineTree requires D >= -1" LocalCosineTree "$x4" -2.5 0
expect_error 1 "LocalCosineTree requires D <= 30" LocalCosineTree "$x4" 30.5 0
expect_error 1 "LocalCosineTree requires D <= 30" LocalCosineTree "$x4" inf 0
expect_error 1 "LocalCosineTree requires a numeric depth" LocalCosineTree "$x4" nan 0
expect_error 1 "LocalCosineRebuild requires one input argument." LocalCosineRebuild
expect_error 1 "LocalCosineRebuild requires one output argument." --nargout 2 LocalCosineRebuild "zeros(4,1)"
expect_error 1 "LocalCosineRebuild requires dyadic length" LocalCosineRebuild "zeros(6,2)"
expect_error 1 "LocalCosineRebuild requires dyadic length" LocalCosineRebuild "[]"
expect_error 1 "LocalCosineRebuild requires D <= log_2(n)" LocalCosineRebuild "[1 2 3 4 5 6 7 8]"
expect_error 1 "LocalCosineRebuild requires D <= log_2(n)" LocalCosineRebuild "zeros(8,5)"
expect_error 1 "LocalCosineRebuild requires D >= 0" LocalCosineRebuild "zeros(8,0)"
finish
