#!/usr/bin/env bash
# mexrun's own command line: usage errors that say what is wrong and where, the argument forms
# it takes, --help, --version, --list, and plug-ins that are not there.
source "$TESTS_DIR/lib.sh"
source_dir=$TESTS_DIR/../..
work=$(mktemp -d)
trap 'rm -rf "$work" "$scratch_out" "$scratch_err"' EXIT

# expect_usage "KEY" ARGS...: exit 2, nothing on stdout, a first line on stderr that begins
# "mexrun: KEY", and the usage after it.
expect_usage() {
    local key=$1; shift
    local code first second
    "$MEXRUN" "$@" > "$scratch_out" 2> "$scratch_err"; code=$?
    first=$(sed -n 1p "$scratch_err")
    second=$(sed -n 2p "$scratch_err")
    [ "$code" = 2 ] || fail_check "$*: exit $code, want 2"
    [ -s "$scratch_out" ] && fail_check "$*: printed [$(cat "$scratch_out")] on a usage error"
    [[ $first == "mexrun: $key"* ]] || fail_check "$*: message [$first], want it to begin [mexrun: $key]"
    [[ $second == "usage: mexrun "* ]] || fail_check "$*: no usage after the message, got [$second]"
}

# ---- usage errors: the option, or the argument by position and text --------------------------
expect_usage "--nargout needs a value" --nargout
expect_usage "--nargout needs a value" --nargout --shape CircDecompose "[1 2]" 0 1
expect_usage "--plugins needs a value" --plugins
expect_usage "--plugins needs a value" --plugins "" CircDecompose "[1 2]" 0 1
expect_usage "--nargout takes a count from 0 to 64, not '65'" --nargout 65 CircDecompose "[1 2]" 0 1
expect_usage "--nargout takes a count from 0 to 64, not '-1'" --nargout -1 CircDecompose "[1 2]" 0 1
expect_usage "--nargout takes a count from 0 to 64, not '1.5'" --nargout 1.5 CircDecompose "[1 2]" 0 1
expect_usage "unknown option '--nargot'" --nargot 1 CircDecompose "[1 2]" 0 1
expect_usage "no plug-in name given"
expect_usage "no plug-in name given" --shape --nargout 1
expect_usage "'../mex/CircDecompose' is not a plug-in name" ../mex/CircDecompose "[1 2]" 0 1
expect_usage "--list takes no plug-in name, but got 'CircDecompose'" --list CircDecompose

expect_usage "argument 3 '[1 2': unbalanced '['" CircDecompose "[1 2 3 4]" 0 "[1 2"
expect_usage "argument 2 '1 2]': unbalanced ']'" CircDecompose "[1 2]" "1 2]" 1
expect_usage "argument 1 '[1 2]]': unbalanced ']'" CircDecompose "[1 2]]" 0 1
expect_usage "argument 1 '[[1 2]': unbalanced '['" CircDecompose "[[1 2]" 0 1
expect_usage "argument 1 '[[1 2]]': one pair of brackets" CircDecompose "[[1 2]]" 0 1
expect_usage "argument 1 '[1][2]': one pair of brackets" CircDecompose "[1][2]" 0 1
expect_usage "argument 1 '1[2]': '[' must open the argument" CircDecompose "1[2]" 0 1
# Unquoted, a literal arrives in pieces: they are joined, and the position counts literals.
expect_usage "argument 3 '[1 1': unbalanced '['" CircDecompose [1 2 3 4] 0 [1 1
# ... but a piece that opens another literal starts the next argument.
expect_usage "argument 1 '[1 2 0': unbalanced '['" CircDecompose "[1 2" 0 "[1 1]"

# Number syntax is decimal, nan, inf and -inf; strtod's other forms are refused.
for bad in 0x10 0X1a 0x1p3 -0x1p-2 1e 1e+ 1e5x inf1 infinity -Infinity nan1 "nan(1)" +-1 --3 . .e3 e5 \
           1..2 1.2.3 "1 2" 1_000 1,5 1d3 ++2 five; do
    expect_usage "argument 2 '$bad': not a number" CircDecompose "[1 2]" "$bad" 1
done
expect_usage "argument 2 '1e999': out of range" CircDecompose "[1 2]" 1e999 1
expect_usage "argument 1 '[1 0x10 3 4]': '0x10' is not a number" CircDecompose "[1 0x10 3 4]" 0 1
expect_usage "argument 1 '[1; inf1]': 'inf1' is not a number" CircDecompose "[1; inf1]" 0 1
expect_usage "argument 1 '[1 -1e999]': '-1e999' is out of range" CircDecompose "[1 -1e999]" 0 1
expect_usage "argument 1 '[1 2; 3]': row 2 has 1 number, row 1 has 2" CircDecompose "[1 2; 3]" 0 1
expect_usage "argument 1 'zeros(3)': expected zeros(M,N)" CircDecompose "zeros(3)" 0 1
expect_usage "argument 1 'zeros(2,x)': M and N must be counts" CircDecompose "zeros(2,x)" 0 1
expect_usage "argument 1 'zeros(99999999999,1)': M and N must be counts" CircDecompose "zeros(99999999999,1)" 0 1
expect_usage "argument 1 'zeros(9999999999,9999999999)': too large" CircDecompose "zeros(9999999999,9999999999)" 0 1
expect_usage "argument 2 '': empty" CircDecompose "[1 2]" "" 1
expect_usage "argument 1 '--shape': options go before the plug-in name" CircDecompose --shape "[1 2]" 0 1
expect_usage "argument 1 '@': '@' needs a file name" CircDecompose @ 0 1
expect_usage "argument 1 '@$work/none.txt': cannot read $work/none.txt" CircDecompose "@$work/none.txt" 0 1
expect_usage "argument 1 '@$work': cannot read $work: it is a folder" CircDecompose "@$work" 0 1
printf '1 2\n3 x\n' > "$work/bad_number.txt"
expect_usage "argument 1 '@$work/bad_number.txt': line 2: 'x' is not a number" CircDecompose "@$work/bad_number.txt" 0 1
printf '1 2\n\n3\n' > "$work/ragged.txt"
expect_usage "argument 1 '@$work/ragged.txt': line 3 has 1 number, line 1 has 2" CircDecompose "@$work/ragged.txt" 0 1

# A long argument is quoted cut short, the culprit in full.
long="[$(printf '1 %.0s' {1..200})x]"
expect_usage "argument 1 '[1 1 1" CircDecompose "$long" 0 1
line=$(head -n 1 "$scratch_err")
[ ${#line} -lt 200 ] && [[ $line == *"'x' is not a number"* ]] || fail_check "long argument: message [${line:0:300}]"

# ---- the forms the usage describes keep working ------------------------------------------------
# Sixteen numbers, each as an element of a literal and as an argument of its own.
forms=(3 -0.5 1e-3 .5 5. +2 1E3 nan inf -inf NaN INF +inf 1e-400 -0 +.5e+2)
values=(3 -0.5 0.001 0.5 5 2 1000 nan inf -inf nan inf inf 0 -0 50)
expect_out "${values[*]}" CircDecompose "[${forms[*]}]" 7 "[1 1]"
for k in "${!forms[@]}"; do
    expect_out "${values[$k]}" CircDecompose "${forms[$k]}" 7 1
done
expect_out "$(printf '1 4\n1 2 3 4')" --shape CircDecompose "[1 2 3 4]" 7 "[1 1]"
expect_out "$(printf '1 4\n1 2 3 4')" --shape CircDecompose "[1, 2,3 ,4]" 7 "[1 1]"
expect_out "$(printf '4 1\n1\n2\n3\n4')" --shape CircDecompose "[1;2;3;4]" 7 "[1 1]"
expect_out "$(printf '2 2\n1 2\n3 4')" --shape CircDecompose "[1 2; 3 4]" 7 "[1 1]"
expect_out "$(printf '2 2\n1 2\n3 4')" --shape CircDecompose "[1,2;3,4]" 7 "[1 1]"
expect_out "$(printf '2 2\n0 0\n0 0')" --shape CircDecompose "zeros(2,2)" 7 "[1 1]"
expect_out "1 2 3 4" CircDecompose [1 2 3 4] 7 [1 1]
printf '1 2\n\n3 4\n' > "$work/matrix.txt"
expect_out "$(printf '2 2\n1 2\n3 4')" --shape CircDecompose "@$work/matrix.txt" 7 "[1 1]"
# An empty matrix reaches the plug-in, which refuses it: not a usage error.
expect_error 1 "CircDecompose requires dyadic length" CircDecompose "[]" 7 1
expect_error 1 "CircDecompose requires dyadic length" CircDecompose "[ ]" 7 1
expect_error 1 "CircDecompose requires dyadic length" CircDecompose "zeros(0,3)" 7 1
expect_error 1 "CircDecompose requires one output argument." --nargout 007 CircDecompose "[1 2]" 0 1

# ---- --help, --version ------------------------------------------------------------------------
for help in --help -h; do
    out=$("$MEXRUN" --nargout 2 $help CircDecompose 2> "$scratch_err"); code=$?
    [ "$code" = 0 ] && [ ! -s "$scratch_err" ] || fail_check "$help: exit $code, stderr [$(cat "$scratch_err")]"
    [[ $out == "usage: mexrun [--plugins DIR] [--nargout K] [--shape] NAME [ARG ...]"* ]] ||
        fail_check "$help: does not begin with the usage: [$(echo "$out" | head -n 1)]"
    for word in --plugins --nargout --shape --list --help --version "zeros(M,N)" @FILE "Exit status"; do
        [[ $out == *"$word"* ]] || fail_check "$help: says nothing of $word"
    done
done
version=$(sed -n 's/^project(cascade VERSION \([^ )]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail_check "no project version in CMakeLists.txt"
expect_out "mexrun (cascade) $version" --version
expect_out "mexrun (cascade) $version" --plugins /nonexistent --version

# ---- --list ---------------------------------------------------------------------------------
# A folder of its own: plug-in files of both builds, and files that are not plug-ins.
few=$work/few
mkdir -p "$few/Dir.mexa64" "$few/Dir.mexglx"
for f in Zeta alpha_2 Alpha 2bad bad-name ""; do touch "$few/$f.mexa64" "$few/$f.mexglx"; done
touch "$few/notes.txt" "$few/Beta.mex" "$few/Gamma.m"
expect_out "$(printf 'Alpha\nZeta\nalpha_2')" --plugins "$few" --list
expect_error 2 "mexrun: cannot read the folder $work/none: No such file or directory" --plugins "$work/none" --list
# The folder beside mexrun holds every plug-in there is a source of.
shipped=$(cd "$source_dir/plugins" && ls -- *.cpp | sed 's/\.cpp$//' | LC_ALL=C sort)
expect_out "$shipped" --list

# ---- plug-ins that are not there --------------------------------------------------------------
many=$work/many
mkdir -p "$many"
for name in $shipped; do touch "$many/$name.mexa64" "$many/$name.mexglx"; done
count=$(echo "$shipped" | wc -l)
expect_error 2 "mexrun: no plug-in CircDecompse in $many (closest: CircDecompose, CircDecompose2D)" \
    --plugins "$many" CircDecompse "[1 2]" 0 1
expect_error 2 "mexrun: no plug-in circdecompose in $many (closest: CircDecompose, CircDecompose2D)" \
    --plugins "$many" circdecompose
expect_error 2 "mexrun: no plug-in CosineTransform5 in $many (closest: CosineTransform2, CosineTransform3, CosineTransform4)" \
    --plugins "$many" CosineTransform5
expect_error 2 "mexrun: no plug-in Sine in $many (closest: SineTransform2, SineTransform3)" --plugins "$many" Sine
expect_error 2 "mexrun: no plug-in Zzz in $many (none of its $count plug-ins is close; --list names them)" \
    --plugins "$many" Zzz
expect_error 2 "mexrun: no plug-in Omega in $few (the folder holds Alpha, Zeta, alpha_2)" --plugins "$few" Omega
mkdir -p "$work/empty"
expect_error 2 "mexrun: no plug-in Omega in $work/empty (the folder holds no plug-ins)" --plugins "$work/empty" Omega
expect_error 2 "mexrun: no plug-in Omega in $work/none (cannot read the folder: No such file or directory)" \
    --plugins "$work/none" Omega
# In the folder mexrun finds by itself.
expect_error 2 "" CircDecompse "[1 2]" 0 1
[[ $(cat "$scratch_err") == "mexrun: no plug-in CircDecompse in /"*" (closest: CircDecompose, CircDecompose2D)" ]] ||
    fail_check "default folder: message [$(cat "$scratch_err")]"
# A file that is there but no plug-in: the loader says why.
expect_error 2 "" --plugins "$few" Alpha
[[ $(cat "$scratch_err") == "mexrun: cannot load $few/Alpha.mex"* ]] ||
    fail_check "empty file: message [$(cat "$scratch_err")]"
finish
