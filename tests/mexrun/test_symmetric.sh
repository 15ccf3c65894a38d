#!/usr/bin/env bash
# The symmetric biorthogonal plug-ins through mexrun and the built .mexa64 files.
source "$TESTS_DIR/lib.sh"
# 5/3 and 9/7 pairs (analysis h~, synthesis h), each summing to sqrt(2).
a53="[-0.1767766952966369 0.3535533905932738 1.0606601717798214 0.3535533905932738 -0.1767766952966369]"
s53="[0.3535533905932738 0.7071067811865476 0.3535533905932738]"
a97="[0.037828455506995456 -0.023849465019380005 -0.11062440441842349 0.37740285561265363 0.85269867900940288 0.37740285561265363 -0.11062440441842349 -0.023849465019380005 0.037828455506995456]"
s97="[-0.064538882628938435 -0.040689417609558437 0.41809227322221226 0.78848561640566417 0.41809227322221226 -0.040689417609558437 -0.064538882628938435]"
r2=1.4142135623730951

# The worked 5/3 example and its inverse.
w53="$r2 2.8284271247461903 5.656854249492381 9.899494936611665 0 0 0 2.8284271247461903"
expect_near "$w53" 1e-14 SymmetricDecompose "[0 1 2 3 4 5 6 7]" 2 "$a53" "$s53"
expect_near "0 1 2 3 4 5 6 7" 1e-14 SymmetricRecompose "[$w53]" 2 "$a53" "$s53"

# One-tap filters: repeated even/odd splitting, and back.
expect_out "$(printf '8 1\n10\n14\n12\n16\n11\n13\n15\n17')" --shape SymmetricDecompose "[10;11;12;13;14;15;16;17]" 0 1 1
expect_out "10 11 12 13 14 15 16 17" SymmetricRecompose "[10 14 12 16 11 13 15 17]" -0.6 1 1

# Reconstruction at every level, with the pair in either order.
x="[0.5 -1 2 0.25 3 -0.75 1.5 4 -2 0 1 0.125 -3 2.5 0.5 1]"
thirds=("$a97" "$s97" "$a53" "$s53")
fourths=("$s97" "$a97" "$s53" "$a53")
for L in 0 1 2 3 4; do
    for i in 0 1 2 3; do
        w=$("$MEXRUN" SymmetricDecompose "$x" "$L" "${thirds[i]}" "${fourths[i]}") || fail_check "decompose L $L"
        expect_near "$(echo "$x" | tr -d '[]')" 1e-13 SymmetricRecompose "[$w]" "$L" "${thirds[i]}" "${fourths[i]}"
    done
done

# Levels outside 0 .. J, shapes, matrices column by column, a 9-tap filter over 4 samples.
expect_out "1 2 3 4" SymmetricDecompose "[1 2 3 4]" 2 "$a97" "$s97"
expect_out "1 2 3 4" SymmetricRecompose "[1 2 3 4]" inf "$a97" "$s97"
expect_out "$("$MEXRUN" SymmetricDecompose "[1 2 3 4]" 0 "$a97" "$s97")" SymmetricDecompose "[1 2 3 4]" -1 "$a97" "$s97"
expect_out "$(printf '4 2\n1 0\n4 0\n2 0\n5 1')" --shape SymmetricDecompose "[1 0; 2 0; 4 0; 5 1]" 0 1 1
expect_near "1 -2 3 5" 1e-14 SymmetricRecompose "[$("$MEXRUN" SymmetricDecompose "[1 -2 3 5]" 0 "$a97" "$s97")]" 0 "$a97" "$s97"
expect_out "0.25" SymmetricDecompose 0.25 0 "$a97" "$s97"

expect_error 1 "SymmetricDecompose requires four input arguments." SymmetricDecompose "[1 2 3 4]" 0 1
expect_error 1 "SymmetricRecompose requires four input arguments." SymmetricRecompose "[1 2 3 4]" 0 1 1 1
expect_error 1 "SymmetricDecompose requires one output argument." --nargout 0 SymmetricDecompose "[1 2 3 4]" 0 1 1
expect_error 1 "SymmetricRecompose requires one output argument." --nargout 2 SymmetricRecompose "[1 2 3 4]" 0 1 1
expect_error 1 "SymmetricDecompose requires dyadic length" SymmetricDecompose "[1 2 3 4 5 6]" 0 1 1
expect_error 1 "SymmetricRecompose requires dyadic length" SymmetricRecompose "zeros(6,8)" 0 1 1
expect_error 1 "SymmetricRecompose requires a numeric level" SymmetricRecompose "[1 2]" nan 1 1
finish
