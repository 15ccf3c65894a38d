#!/usr/bin/env bash
# The average-interpolating pyramid plug-ins through mexrun and the built .mexa64 files.
source "$TESTS_DIR/lib.sh"
s=1.7320508075688772
x9="[1 2 3 4 5 6 7 8 9]"
coarse="$(awk -v s=$s 'BEGIN { printf "%.17g %.17g %.17g", 2 * s, 5 * s, 8 * s }')"
zeros6="0 0 0 0 0 0"

expect_near "$coarse $zeros6 -1 0 1 -1 0 1 -1 0 1" 1e-14 BlockMeanDecompose "$x9" 1 0
expect_near "$coarse $zeros6 0 0 0 0 0 0 0 0 0" 1e-14 BlockMeanDecompose "$x9" 1 2
expect_near "1 2 3 4 5 6 7 8 9" 1e-14 BlockMeanRecompose "[$coarse $zeros6 -1 0 1 -1 0 1 -1 0 1]" 1 0
expect_near "1 2 3 4 5 6 7 8 9" 1e-14 BlockMeanRecompose "[$coarse $zeros6 0 0 0 0 0 0 0 0 0]" 1.9 2.5
expect_out "$(printf '1 6\n1 2 3 0 0 0')" --shape BlockMeanDecompose "[1;2;3]" 1 2
expect_out "$(printf '1 3\n3 4 5')" --shape BlockMeanRecompose "[3;4;5;6;7;8;99]" 1 0
expect_out "1 2 3 0 0 0" BlockMeanDecompose "[1 2 3]" 1 2
expect_out "1 2 3" BlockMeanRecompose "[1 2 3 0 0 0]" 1 2

expect_error 1 "BlockMedianDecompose requires three input arguments." BlockMeanDecompose "$x9" 1
expect_error 1 "BlockMedianDecompose requires one output argument." --nargout 0 BlockMeanDecompose "$x9" 1 2
expect_error 1 "In BlockMedianDecompose: L must be >= 1" BlockMeanDecompose "[1 2 3 4]" 0.5 2
expect_error 1 "BlockMedianDecompose requires triadic length input" BlockMeanDecompose "[1 2 3 4]" 1 2
expect_error 1 "In BlockMedianDecompose: L must be <= log3(n)" BlockMeanDecompose "$x9" 3 2
expect_error 1 "In BlockMedianDecompose: D must be 0 or 2" BlockMeanDecompose "$x9" 1 1
expect_error 1 "BlockMedianRecompose requires three input arguments." BlockMeanRecompose "[1 2]"
expect_error 1 "In BlockMedianRecompose: L must be >= 1" BlockMeanRecompose "[1 2 3 4 5 6]" 0 2
expect_error 1 "Input WC to BlockMedianRecompose is of incompatible size" BlockMeanRecompose "[1 2 3 4 5]" 1 2
expect_error 1 "In BlockMedianRecompose: L must be <= log3(n)" BlockMeanRecompose "[1 2 3 4 5 6]" 2 2
expect_error 1 "In BlockMedianRecompose: D must be 0 or 2" BlockMeanRecompose "[1 2 3 4 5 6]" 1 nan
finish
