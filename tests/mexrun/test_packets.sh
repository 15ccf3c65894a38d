#!/usr/bin/env bash
# SubbandTree and SubbandRebuild through mexrun and the built .mexa64 files.
source "$TESTS_DIR/lib.sh"
h="[$r2 $r2]"

# Haar, n = 4, D = 2: column 2 holds LL, LH, then HH before HL (sequency order).
expect_near "1 2.1213203435596424 5 2 4.9497474683058327 2 3 $r2 0 4 $r2 1" 1e-14 SubbandTree "[1 2 3 4]" 2 "$h"
table="[1 2.1213203435596424 5; 2 4.9497474683058327 2; 3 $r2 0; 4 $r2 1]"
expect_near "3 6 9 12" 1e-14 SubbandRebuild "$table" "$h"
# A basis from two levels rebuilds the signal; with its last two packets exchanged it does not.
expect_near "1 2 3 4" 1e-14 SubbandRebuild "[0 2.1213203435596424 0; 0 4.9497474683058327 0; 0 0 0; 0 0 1]" "$h"
expect_near "2 1 3 4" 1e-14 SubbandRebuild "[0 2.1213203435596424 0; 0 4.9497474683058327 0; 0 0 1; 0 0 0]" "$h"
expect_out "$(printf '4 1\n1\n2\n3\n4')" --shape SubbandTree "[1 2 3 4]" -0.5 "$h"
expect_out "$(printf '1 4\n1 2 3 4')" --shape SubbandRebuild "[1;2;3;4]" "$h"
expect_out "$(printf '1 1\n7')" --shape SubbandRebuild 7 "$h"

expect_error 1 "SubbandTree requires three input arguments." SubbandTree "[1 2 3 4]" 1
expect_error 1 "SubbandTree requires one output argument." --nargout 0 SubbandTree "[1 2 3 4]" 1 "$h"
expect_error 1 "SubbandTree requires dyadic length" SubbandTree "[1 2 3 4 5 6]" 1 "$h"
expect_error 1 "SubbandTree requires D < log_2(n)" SubbandTree "[1 2 3 4]" 3 "$h"
expect_error 1 "SubbandTree requires D < log_2(n)" SubbandTree "[1 2 3 4]" 2.5 "$h"
expect_error 1 "SubbandTree requires D >= 0" SubbandTree "[1 2 3 4]" -0.6 "$h"
expect_error 1 "SubbandTree requires a nonempty depth" SubbandTree "[1 2 3 4]" "[]" "$h"
expect_error 1 "SubbandRebuild requires two input arguments." SubbandRebuild "[1 2 3 4]" "$h" "$h"
expect_error 1 "SubbandRebuild requires one output argument." --nargout 0 SubbandRebuild "[1;2]" "$h"
expect_error 1 "SubbandRebuild requires dyadic length" SubbandRebuild "zeros(6,1)" "$h"
expect_error 1 "SubbandRebuild requires D <= log_2(n)" SubbandRebuild "[1 2 3]" "$h"
expect_error 1 "SubbandRebuild requires D >= 0" SubbandRebuild "zeros(8,0)" "$h"
finish
