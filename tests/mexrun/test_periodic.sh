#!/usr/bin/env bash
# The periodic plug-ins through mexrun and the built .mexa64 files.
source "$TESTS_DIR/lib.sh"
h="[$r2 $r2]"

expect_near "5 2 $r2 $r2" 1e-15 CircDecompose "[1 2 3 4]" 0 "$h"
expect_near "1 2 3 4" 1e-15 CircRecompose "[5 2 $r2 $r2]" 0 "$h"
expect_near "5 13 2 2 $r2 $r2 $r2 $r2" 1e-14 CircDecompose "[1 2 3 4 5 6 7 8]" 1.4 "$h"
expect_out "$(printf '1 4\n1 2 3 4')" --shape CircDecompose "[1 2 3 4]" 7 "$h"
expect_out "$(printf '4 1\n1\n2\n3\n4')" --shape CircRecompose "[1;2;3;4]" 2 "$h"
expect_near "5 1 2 0" 1e-14 CircDecompose2D "[1 2; 3 4]" 0 "$h"
expect_near "1 2 3 4" 1e-14 CircRecompose2D "[5 1; 2 0]" 0 "$h"
expect_near "2.1213203435596424 4.9497474683058327" 1e-15 LowpassDecimate "[1 2 3 4]" "$h"
expect_near "$r2 $r2" 1e-15 HighpassDecimate "[1 2 3 4]" "$h"
expect_out "$(printf '1 2\n3 0')" --shape LowpassExpand 3 "[1]"
expect_out "$(printf '1 2\n0 3')" --shape HighpassExpand 3 "[1]"
expect_out "$(printf '1 0')" --shape LowpassDecimate 3 "[1]"
expect_out "-0 0" CircDecompose "[-0 0]" 1 "$h"
expect_out "nan inf -inf 0.001" CircDecompose "[nan inf -inf 1e-3]" 2 1
expect_out "0 0 0 0" CircDecompose "zeros(1,4)" 0 "$h"

# Inputs from a file, one matrix row per line.
file=$(mktemp)
printf '1 2\n3 4\n' > "$file"
expect_near "5 1 2 0" 1e-14 CircDecompose2D "@$file" 0 "$h"
rm -f "$file"

expect_error 1 "CircDecompose requires dyadic length" CircDecompose "[1 2 3]" 0 "$h"
expect_error 1 "CircDecompose requires three input arguments." CircDecompose "[1 2 3 4]" 0
expect_error 1 "CircDecompose requires one output argument." --nargout 0 CircDecompose "[1 2 3 4]" 0 "$h"
expect_error 1 "CircDecompose requires one output argument." --nargout 2 CircDecompose "[1 2 3 4]" 0 "$h"
expect_error 1 "CircDecompose2D requires a square array" CircDecompose2D "[1 2 3 4]" 0 "$h"
expect_error 1 "CircRecompose2D requires dyadic length sides" CircRecompose2D "zeros(3,3)" 0 "$h"
expect_error 1 "HighpassExpand requires two input arguments." HighpassExpand "[1 2]"
expect_error 1 "CircDecompose requires a numeric level" CircDecompose "[1 2 3 4]" nan "$h"
expect_error 1 "CircDecompose requires a nonempty level" CircDecompose "[1 2 3 4]" "[]" "$h"

# Usage errors and plug-ins that cannot be loaded.
expect_error 2 "" NoSuchPlugin 1
expect_error 2 "" ../mex/CircDecompose 1
expect_error 2 "" CircDecompose "[1 2; 3]" 0 1
expect_error 2 "" CircDecompose "[1 x]" 0 1
expect_error 2 "" --nargout
expect_error 2 ""
expect_error 2 "" --plugins /nonexistent CircDecompose 1 0 1
finish
