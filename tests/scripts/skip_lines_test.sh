#!/usr/bin/env bash
# The GoogleTest tests' skip lines name everything a test lacks at once, the
# X server with the rest: each case hides tools and fonts (FONTGLANCE_TEST_HIDE)
# and reads the line the test skips with. The line must name each hidden one,
# and beyond them exactly what this machine lacks, so that a bare machine
# (a packager's) reads its own longer lines right.
# Usage: skip_lines_test.sh <display_tests> [<memcheck_tests>]
set -uo pipefail
source "$(dirname "$0")/script_lib.sh"
display=$1 memcheck=${2:-}
dseg=/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf
# Whether a need the line names is missing here, read as the tests read it:
# a path that cannot be read (or run, for a command in bin), or a command in
# none of the system's command directories.
lacks() {
    local what=$1 dir
    case $what in
    /*bin/*) [ -x "$what" ] && return 1 ;;
    /*) [ -r "$what" ] && return 1 ;;
    *) for dir in /usr/local/bin /usr/bin /bin /usr/sbin /sbin; do
        [ -x "$dir/$what" ] && return 1
    done ;;
    esac
    return 0
}
# The line expected with hide hidden: "missing " and the named needs, each
# "<need> (package <p>)", in the test's order; lines of a runtime the test
# does not apply to are given whole.
check_line() {
    local test=$1 hide=$2 line=$3 item name h close=')'
    case $line in missing\ *) ;; *) fail "$test with $hide hidden: '$line' names no need"; return ;; esac
    local rest=${line#missing } named=" "
    while [ -n "$rest" ]; do
        item="${rest%%"$close"*}$close"
        rest=${rest#"$item"}
        rest=${rest#, }
        [[ $item == *' (package '*')' ]] || { fail "$test: '$item' in '$line' is no need"; return; }
        name=${item%% (package *}
        named+="$name "
        case " $hide " in *" $name "*) continue ;; esac
        lacks "$name" || fail "$test with $hide hidden names $name, which is here: '$line'"
    done
    for h in $hide; do
        case $named in *" $h "*) ;; *) fail "$test with $hide hidden: '$line' does not name $h" ;; esac
    done
}
# case <binary> <test> <hidden> [<whole line where the test does not apply>]
case_() {
    local binary=$1 test=$2 hide=$3 other=${4:-} out line
    out=$(FONTGLANCE_TEST_HIDE=$hide FONTGLANCE_REQUIRE_ALL= "$binary" --gtest_filter="$test" 2>&1)
    line=$(grep -A1 ': Skipped$' <<<"$out" | sed -n 2p)
    grep -q "^\[  SKIPPED \] $test " <<<"$out" || { fail "$test with $hide hidden did not skip: $out"; return; }
    if [ -n "$other" ]; then
        [ "$line" = "$other" ] || fail "$test with $hide hidden: '$line', not '$other'"
    else
        check_line "$test" "$hide" "$line"
    fi
}
# The runtime as the loader gives it to the binary: sdl12-compat's SDL 1.2
# loads SDL 2 by its name when it starts.
not_on_classic="classic SDL 1.2 has no renderer to choose" not_on_compat=
sdl=$(ldd "$display" | sed -n 's/^[[:space:]]*libSDL-1\.2\.so\.0 => \([^ ]*\) .*/\1/p')
if [ -n "$sdl" ] && grep -qa 'libSDL2-2\.0\.so' "$sdl"; then
    not_on_classic= not_on_compat="memcheck runs on classic SDL 1.2"
fi
case_ "$display" Preview.FirstFrameForEachLook "Xvfb $dseg"
case_ "$display" Preview.FaceOfACollectionIsShownAndTitled "Xvfb /usr/bin/python3"
case_ "$display" Preview.WindowTitleNamesTheFileAndTheSize "Xvfb /usr/share/i18n/locales/en_US"
case_ "$display" StampTest.ClicksStampCentredAndAccumulate "Xvfb"
# No X server cures a test that classic SDL can never run: that is said first.
case_ "$display" Preview.Sdl2RendersInSoftwareUnlessTheUserChoosesOtherwise "Xvfb" \
    "$not_on_classic"
if [ -n "$memcheck" ]; then
    case_ "$memcheck" Memcheck.PreviewWithClicksAndKeyIsClean "Xvfb /usr/bin/valgrind" \
        "$not_on_compat"
fi
finish skip_lines_test
