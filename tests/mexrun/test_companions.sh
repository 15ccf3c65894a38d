#!/usr/bin/env bash
# The companion plug-ins through mexrun and the built plug-ins: strings as arguments, filters
# by name (against PyWavelets where Debian's python3-pywt is installed), levels, thresholding
# and the best basis, and their messages.
source "$TESTS_DIR/lib.sh"

# ---- strings on the command line ------------------------------------------------------------
expect_out "0.48296291314453416 0.83651630373780794 0.22414386804201339 -0.12940952255126037" \
    WaveletFilter "'daubechies'" 4
expect_out "0.70710678118654757 0.70710678118654757" WaveletFilter "'HAAR'"
expect_out "$(printf '1 2\n3 4')" --shape LevelRange 1
expect_out "$(printf '1 4\n1 2 3 4')" --shape LevelRange 2 "'coarse'"
expect_error 1 "WaveletFilter requires family 'haar', 'daubechies', 'symmlet' or 'coiflet'" WaveletFilter "''"
expect_error 1 "WaveletFilter requires family 'haar', 'daubechies', 'symmlet' or 'coiflet'" WaveletFilter "'it''s'"
expect_error 1 "WaveletFilter requires a string for the family" WaveletFilter 4
for bad in "'soft" "'so'ft'" "'''"; do
    "$MEXRUN" ThresholdCoefficients 1 1 "$bad" > "$scratch_out" 2> "$scratch_err"; code=$?
    [ "$code" = 2 ] || fail_check "ThresholdCoefficients 1 1 $bad: exit $code, want 2"
    grep -q "^mexrun: argument 3 '$bad': " "$scratch_err" || fail_check "$bad: message [$(head -1 "$scratch_err")]"
done

# ---- filters by name ---------------------------------------------------------------------------
for call in "coiflet 30" "symmlet 20" "daubechies 40" "haar 2"; do
    set -- $call
    got=$("$MEXRUN" --shape WaveletFilter "'$1'" "$2" | head -1)
    [ "$got" = "1 $2" ] || fail_check "WaveletFilter $call has shape [$got]"
done
expect_near "-0.17677669529663689 0.35355339059327379 1.0606601717798212 0.35355339059327379 -0.17677669529663689" \
    1e-16 --nargout 2 BiorthogonalFilters "'5/3'"
# Perfect reconstruction with a named filter, through the transform pair.
h=$("$MEXRUN" WaveletFilter "'coiflet'" 12)
y=$("$MEXRUN" CircDecompose "[1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16]" 1 "[$h]")
expect_near "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16" 1e-13 CircRecompose "[$y]" 1 "[$h]"

# PyWavelets as an oracle: the Daubechies filters bit for bit (its tables are correctly
# rounded), the coiflets within two units in the last place, the symmlets and the
# Cohen-Daubechies-Feauveau pairs within its tables' own precision.
if /usr/bin/python3 -c "import pywt" 2> /dev/null; then
    compare() {  # FAMILY N PYWAVELETS-NAME TOLERANCE: rec_lo against WaveletFilter
        local ours theirs
        ours=$("$MEXRUN" WaveletFilter "'$1'" "$2")
        theirs=$(/usr/bin/python3 -c "import pywt; print(' '.join(repr(v) for v in pywt.Wavelet('$3').rec_lo))")
        awk -v a="$ours" -v b="$theirs" -v tol="$4" 'BEGIN {
            n = split(a, x, " "); m = split(b, y, " "); if (n != m) exit 1;
            for (i = 1; i <= n; i++) { d = x[i] - y[i]; if (d < 0) d = -d; if (d > tol) exit 1 }
        }' || fail_check "WaveletFilter $1 $2 differs from $3 by more than $4"
    }
    for N in 4 10 20 30 40; do compare daubechies $N db$((N / 2)) 0; done
    for N in 6 12 18 24 30; do compare coiflet $N coif$((N / 6)) 1.2e-16; done
    for N in 8 14 20 40; do compare symmlet $N sym$((N / 2)) 2e-11; done
    ours=$("$MEXRUN" --nargout 2 BiorthogonalFilters "'9/7'")
    theirs=$(/usr/bin/python3 -c "import pywt; print(' '.join(repr(v) for v in pywt.Wavelet('bior4.4').dec_lo[1:]))")
    awk -v a="$ours" -v b="$theirs" 'BEGIN { n = split(a, x, " "); split(b, y, " ");
        for (i = 1; i <= n; i++) { d = x[i] - y[i]; if (d < 0) d = -d; if (d > 1e-12) exit 1 } }' ||
        fail_check "the 9/7 analysis filter differs from bior4.4"
else
    echo "PyWavelets (python3-pywt) not installed: the oracle comparison is skipped"
fi

# ---- levels, thresholds, noise -------------------------------------------------------------------
expect_out "$(printf '1 4\n1 2 3 4')" --shape --nargout 2 LevelRange2D 2 "'rows'"
expect_out "2 0 -1 0 -0.5 0" ThresholdCoefficients "[3 -0.5 -2 1 -1.5 0]" 1 "'soft'"
expect_out "3 0 -2 0 -1.5 0" ThresholdCoefficients "[3 -0.5 -2 1 -1.5 0]" 1 "'Hard'"
expect_out "3.7064492216456637" NoiseLevel "[9 9 9 9 1 -2 3 -4]"
expect_out "$(printf '1 2\n3.7064492216456637 4.4477390659747966')" --shape NoiseLevel \
    "[9 0; 9 0; 9 0; 9 0; 1 3; -2 3; 3 3; -4 -3]"

# ---- best basis ---------------------------------------------------------------------------------
# Haar table of [1 1 1 1 0 0 0 0], depth 3; l1 keeps the right half whole (a tie with zeros).
table=$("$MEXRUN" SubbandTree "[1 1 1 1 0 0 0 0]" 3 "[$r2 $r2]" | tr '\n' ';')
expect_out "$(printf '3 2\n2 0\n2 1\n1 1')" --shape PacketBestBasis "[$table]" "'l1'"
expect_out "$(printf '1 2\n0 0')" --shape PacketBestBasis "zeros(8,4)" "'entropy'"
expect_out "$(printf '1 2\n0 0')" --shape PacketBestBasis "zeros(8,4)" "'threshold'" 0
kept=$("$MEXRUN" PacketBasisTable "[$table]" "[2 0; 2 1; 1 1]" | tr '\n' ';')
expect_near "1 1 1 1 0 0 0 0" 1e-15 SubbandRebuild "[$kept]" "[$r2 $r2]"

# ---- messages ----------------------------------------------------------------------------------
expect_error 1 "WaveletFilter requires one or two input arguments." WaveletFilter
expect_error 1 "WaveletFilter requires one output argument." --nargout 0 WaveletFilter "'haar'"
expect_error 1 "WaveletFilter requires N = 2, 4, ..., 40 for 'daubechies'" WaveletFilter "'daubechies'" 5
expect_error 1 "WaveletFilter requires N = 6, 12, 18, 24 or 30 for 'coiflet'" WaveletFilter "'coiflet'" 36
expect_error 1 "BiorthogonalFilters requires two output arguments." BiorthogonalFilters "'9/7'"
expect_error 1 "BiorthogonalFilters requires name '5/3', '9/3', '13/3', '17/3', '9/7' or '17/11'" \
    --nargout 2 BiorthogonalFilters "'bior4.4'"
expect_error 1 "LevelRange requires 0 <= j <= 29" LevelRange 30
expect_error 1 "LevelRange requires block 'details' or 'coarse'" LevelRange 3 "'fine'"
expect_error 1 "LevelRange2D requires two output arguments." LevelRange2D 1 "'rows'"
expect_error 1 "ThresholdCoefficients requires a threshold t >= 0" ThresholdCoefficients 1 -1 "'soft'"
expect_error 1 "ThresholdCoefficients requires kind 'soft' or 'hard'" ThresholdCoefficients 1 1 "'mid'"
expect_error 1 "NoiseLevel requires n >= 2" NoiseLevel 3
expect_error 1 "PacketBestBasis requires dyadic length" PacketBestBasis "zeros(6,2)" "'l1'"
expect_error 1 "PacketBestBasis requires cost 'entropy', 'l1', 'lp' or 'threshold'" PacketBestBasis "zeros(4,2)" "'l0'"
expect_error 1 "PacketBestBasis requires 0 < p < Inf for 'lp'" PacketBestBasis "zeros(4,2)" "'lp'" -1
expect_error 1 "PacketBasisTable requires blocks that cover the rows once, top to bottom" \
    PacketBasisTable "zeros(4,2)" "[1 1; 1 0]"
expect_error 1 "PacketBasisTable requires depths 0 to D and indices 0 to 2^depth - 1" \
    PacketBasisTable "zeros(4,2)" "[2 0]"
finish
