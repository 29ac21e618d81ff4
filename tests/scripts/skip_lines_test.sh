#!/usr/bin/env bash
# The GoogleTest tests' skip lines name everything a test lacks at once, the
# X server with the rest: each case hides tools and fonts this machine has
# (FONTGLANCE_TEST_HIDE) and reads the line the test skips with.
# Usage: skip_lines_test.sh <display_tests> [<memcheck_tests>]
set -uo pipefail
source "$(dirname "$0")/script_lib.sh"
display=$1 memcheck=${2:-}
dseg=/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf
# case <binary> <test> <hidden> <expected line> [<line where the test does not apply>]
case_() {
    local binary=$1 test=$2 hide=$3 want=$4 other=${5:-} out line
    out=$(FONTGLANCE_TEST_HIDE=$hide FONTGLANCE_REQUIRE_ALL= "$binary" --gtest_filter="$test" 2>&1)
    line=$(grep -A1 ': Skipped$' <<<"$out" | sed -n 2p)
    grep -q "^\[  SKIPPED \] $test " <<<"$out" || fail "$test with $hide hidden did not skip: $out"
    [ "$line" = "$want" ] || { [ -n "$other" ] && [ "$line" = "$other" ]; } || fail "$test with $hide hidden: '$line', not '$want'"
}
x="Xvfb (package xvfb)"
case_ "$display" Preview.FirstFrameForEachLook "Xvfb $dseg" "missing $x, $dseg (package fonts-dseg)"
case_ "$display" Preview.FaceOfACollectionIsShownAndTitled "Xvfb /usr/bin/python3" \
    "missing $x, /usr/bin/python3 (package python3)"
case_ "$display" Preview.WindowTitleNamesTheFileAndTheSize "Xvfb /usr/share/i18n/locales/en_US" \
    "missing $x, /usr/share/i18n/locales/en_US (package locales)"
case_ "$display" StampTest.ClicksStampCentredAndAccumulate "Xvfb" "missing $x"
if [ -n "$memcheck" ]; then
    case_ "$memcheck" Memcheck.PreviewWithClicksAndKeyIsClean "Xvfb /usr/bin/valgrind" \
        "missing /usr/bin/valgrind (package valgrind), $x" "memcheck runs on classic SDL 1.2"
fi
finish skip_lines_test
