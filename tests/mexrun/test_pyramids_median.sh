#!/usr/bin/env bash
# The median-interpolating pyramid and the two triadic refinements through mexrun and the
# built .mexa64 files.
source "$TESTS_DIR/lib.sh"
s=1.7320508075688772
x9="[1 2 9 4 5 6 7 8 0]"
coarse="$(awk -v s=$s 'BEGIN { printf "%.17g %.17g %.17g", 2 * s, 5 * s, 7 * s }')"
zeros6="0 0 0 0 0 0"
thirds="$(awk 'BEGIN { for (k = -1; k <= 7; k++) printf "%.17g ", k / 3 }')"
peak_median="$(awk 'BEGIN { printf "%.17g 0 %.17g %.17g %.17g %.17g %.17g 0 %.17g", -112/135, 16/27, 128/135, 143/135, 128/135, 16/27, -112/135 }')"
peak_linear="$(awk 'BEGIN { printf "%.17g 0 %.17g %.17g 1 %.17g %.17g 0 %.17g", -7/9, 5/9, 8/9, 8/9, 5/9, -7/9 }')"
doubling="$(awk 'BEGIN { split("8 9 11 14 18 23 28 36 46 58 72 88", a, " "); for (i = 1; i <= 12; i++) printf "%.17g ", a[i] / 9 }')"

expect_near "$coarse $zeros6 -1 0 7 -1 0 1 0 1 -7" 1e-14 BlockMedianDecompose "$x9" 1 0
expect_near "1 2 9 4 5 6 7 8 0" 1e-14 BlockMedianRecompose "[$coarse $zeros6 -1 0 7 -1 0 1 0 1 -7]" 1 0
expect_near "$(awk -v s=$s 'BEGIN { printf "%.17g %.17g %.17g", 3 * s, 6 * s, 9 * s }') $zeros6 0 0 0 0 0 0 0 0 0" 1e-14 \
    BlockMedianDecompose "[2;3;4;5;6;7;8;9;10]" 1.9 2.5
expect_out "$(printf '1 6\n1 2 3 0 0 0')" --shape BlockMedianDecompose "[1;2;3]" 1 2
expect_out "$(printf '1 3\n3 4 5')" --shape BlockMedianRecompose "[3;4;5;6;7;8;99]" 1 0

expect_near "$thirds" 1e-15 NonlinearSubdivide "[0 1 2]" 2
expect_near "$thirds" 1e-15 LinearSubdivide "[0;1;2]" 2
expect_near "$peak_median" 1e-15 NonlinearSubdivide "[0 1 0]" 2
expect_near "$peak_linear" 1e-15 LinearSubdivide "[0 1 0]" 2
expect_near "$doubling" 1e-14 NonlinearSubdivide "[1 2 4 8]" 2
expect_near "$doubling" 1e-14 LinearSubdivide "[1 2 4 8]" 2
expect_out "$(printf '1 6\n3 3 3 7 7 7')" --shape NonlinearSubdivide "[3;7]" 0
expect_out "3 3 3 7 7 7" LinearSubdivide "[3 7]" -0.5
expect_out "0 0 0 0 0 0" NonlinearSubdivide "[3 7]" 1
expect_out "0 0 0 0 0 0" LinearSubdivide "[3 7]" -1
expect_out "$(printf '1 0\n')" --shape LinearSubdivide "[]" 0

expect_error 1 "BlockMedianDecompose requires three input arguments." BlockMedianDecompose "$x9" 1
expect_error 1 "BlockMedianDecompose requires one output argument." --nargout 0 BlockMedianDecompose "$x9" 1 2
expect_error 1 "In BlockMedianDecompose: L must be >= 1" BlockMedianDecompose "[1 2 3 4]" 0.5 2
expect_error 1 "BlockMedianDecompose requires triadic length input" BlockMedianDecompose "[1 2 3 4]" 1 2
expect_error 1 "In BlockMedianDecompose: L must be <= log3(n)" BlockMedianDecompose "$x9" 3 2
expect_error 1 "In BlockMedianDecompose: D must be 0 or 2" BlockMedianDecompose "$x9" 1 1
expect_error 1 "BlockMedianRecompose requires three input arguments." BlockMedianRecompose "[1 2]"
expect_error 1 "In BlockMedianRecompose: L must be >= 1" BlockMedianRecompose "[1 2 3 4 5 6]" 0 2
expect_error 1 "Input WC to BlockMedianRecompose is of incompatible size" BlockMedianRecompose "[1 2 3 4 5]" 1 2
expect_error 1 "In BlockMedianRecompose: L must be <= log3(n)" BlockMedianRecompose "[1 2 3 4 5 6]" 2 2
expect_error 1 "In BlockMedianRecompose: D must be 0 or 2" BlockMedianRecompose "[1 2 3 4 5 6]" 1 nan
expect_error 1 "NonlinearSubdivide requires two input arguments." NonlinearSubdivide "[1 2 3]"
expect_error 1 "NonlinearSubdivide requires one output argument." --nargout 0 NonlinearSubdivide "[1 2 3]" 2
expect_error 1 "NonlinearSubdivide requires at least three values for D = 2." NonlinearSubdivide "[1 2]" 2
expect_error 1 "LinearSubdivide requires two input arguments." LinearSubdivide "[1 2 3]" 2 2
expect_error 1 "LinearSubdivide requires one output argument." --nargout 2 LinearSubdivide "[1 2 3]" 2
expect_error 1 "LinearSubdivide requires at least three values for D = 2." LinearSubdivide "[]" 2
finish
