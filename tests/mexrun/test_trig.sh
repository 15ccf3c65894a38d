#!/usr/bin/env bash
# The trigonometric plug-ins through mexrun and the built .mexa64 files.
source "$TESTS_DIR/lib.sh"
c=0.70710678118654702   # the engine's 1/sqrt(2) constant, printed in full
ones8="[1 1 1 1 1 1 1 1]"

for p in CosineTransform2 CosineTransform3 SineTransform2 SineTransform3; do
    expect_out "$c $c" $p "[1 0]"
    expect_out "-2.5" $p "-2.5"
    expect_error 1 "$p requires one input argument." $p "[1 2]" "[3 4]"
    expect_error 1 "$p requires one input argument." $p
    expect_error 1 "$p requires one output argument." --nargout 0 $p "[1 2]"
    expect_error 1 "$p requires dyadic length" $p "[1 2 3 4 5 6]"
    expect_error 1 "$p requires dyadic length" $p "zeros(0,0)"
done
expect_near "2.8284271247461903 0 0 0 0 0 0 0" 1e-14 CosineTransform2 "$ones8"
expect_out "$(printf '4 1\n0.5\n0.5\n0.5\n0.5')" --shape CosineTransform3 "[1;0;0;0]"
expect_near "1 2 3 4 5 6 7 8" 1e-14 CosineTransform3 \
    "$("$MEXRUN" CosineTransform2 "[1 2 3 4 5 6 7 8]" | sed 's/^/[/; s/$/]/')"
expect_near "1 2 3 4 5 6 7 8" 1e-14 SineTransform3 \
    "$("$MEXRUN" SineTransform2 "[1 2 3 4 5 6 7 8]" | sed 's/^/[/; s/$/]/')"

# An 8 x 3 matrix: its first column is the signal, the other columns of the result are zero.
file=$(mktemp)
for i in 1 2 3 4 5 6 7 8; do echo "1 $i -$i"; done > "$file"
expect_near "2.8284271247461903 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0" 1e-14 CosineTransform2 "@$file"
for p in CosineTransform2 CosineTransform3 SineTransform2 SineTransform3 CosineTransform4; do
    got=$("$MEXRUN" --shape $p "@$file" | head -1)
    [ "$got" = "8 3" ] || fail_check "$p of an 8 x 3 matrix has shape [$got]"
done
rm -f "$file"

expect_near "0.6935199226610738 0.5879378012096794 0.3928474791935512 0.13794968964147156" 1e-15 \
    CosineTransform4 "[1 0 0 0]"
expect_near "-2.5" 1e-15 CosineTransform4 "-2.5"
expect_near "1 2 3 4 5 6 7 8" 1e-13 CosineTransform4 \
    "$("$MEXRUN" CosineTransform4 "[1 2 3 4 5 6 7 8]" | sed 's/^/[/; s/$/]/')"
expect_error 1 "CosineTransform4 requires one input arguments." CosineTransform4 "[1 2]" "[1 2]"
expect_error 1 "CosineTransform4 requires one output argument." --nargout 0 CosineTransform4 "[1 2]"
expect_error 1 "CosineTransform4 requires dyadic length" CosineTransform4 "[1 2 3]"
finish
