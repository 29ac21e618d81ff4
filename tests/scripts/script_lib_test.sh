#!/usr/bin/env bash
# The skip and fail logic of script_lib.sh, as the other test scripts use it:
# a table of script bodies, each with the status and the last line it must give.
# Usage: script_lib_test.sh
set -uo pipefail
lib="$(dirname "$0")/script_lib.sh"
failures=0
# case <FONTGLANCE_REQUIRE_ALL> <expected status> <expected last line> <body>
case_() {
    local require=$1 want_status=$2 want_line=$3 body=$4 out status line
    out=$(FONTGLANCE_REQUIRE_ALL=$require bash -c "source '$lib'; $body" 2>&1)
    status=$?
    line=$(tail -n1 <<<"$out")
    if [ "$status" -ne "$want_status" ] || [ "$line" != "$want_line" ]; then
        echo "FAIL: [$body] (require all: ${require:-no}): status $status, last line '$line';" \
            "expected $want_status, '$want_line'" >&2
        failures=$((failures + 1))
    fi
}
absent=no-such-command-here
case_ "" 0 "t: all passed" 'need_command sh "package dash"; use_needs; finish t'
case_ "" 77 "SKIP: missing $absent (package a), other-$absent (package b), root" \
    "need_command $absent 'package a'; need_command other-$absent 'package b'; need root; use_needs; finish t"
case_ 1 1 "FAIL: missing $absent (package a)" "need_command $absent 'package a'; use_needs; finish t"
# A failure before the missing tool stays a failure, whether it is noted or missing at once.
case_ "" 1 "FAIL: 1 check(s) failed before missing $absent (package a)" \
    "fail 'a check'; need_command $absent 'package a'; use_needs; finish t"
case_ "" 1 "FAIL: 2 check(s) failed before missing the tool" \
    "fail one; fail two; missing 'the tool'; finish t"
case_ "" 1 "FAIL: a check" "fail 'a check'; finish t"
# A need noted but never used still skips at the end, and names itself.
case_ "" 77 "SKIP: missing root" "need root; finish t"
# A file on PATH that cannot be run is missing too.
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
: >"$bin/not-runnable"
case_ "" 77 "SKIP: missing not-runnable (package c)" \
    "PATH='$bin':\$PATH; need_command not-runnable 'package c'; use_needs"
# What comes after a skip does not run.
case_ "" 77 "SKIP: missing x" "missing x; echo ran on"
# The build jobs: the packager's parallel=n before make's -jN, one per core
# only where neither is set.
# jobs <DEB_BUILD_OPTIONS> <MAKEFLAGS> <expected jobs>
jobs() {
    local got
    got=$(DEB_BUILD_OPTIONS=$1 MAKEFLAGS=$2 bash -c "source '$lib'; echo \$build_jobs")
    [ "$got" = "$3" ] || {
        echo "FAIL: DEB_BUILD_OPTIONS='$1' MAKEFLAGS='$2': $got jobs, not $3" >&2
        failures=$((failures + 1))
    }
}
jobs "nocheck parallel=3" "-j7" 3
jobs "" "-k -j5 --jobserver-auth=3,4" 5
jobs "" "--jobs=6" 6
jobs "nostrip" "-j" "$(nproc)"
jobs "" "" "$(nproc)"
[ "$failures" -eq 0 ] && echo "script_lib_test: all passed"
exit $((failures > 0))
