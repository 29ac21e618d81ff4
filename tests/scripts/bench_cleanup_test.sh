#!/usr/bin/env bash
# A benchmark run that ends before it measures (here: the font it draws with
# does not open) leaves nothing in its temporary directory's place.
# Usage: bench_cleanup_test.sh <project root> <bench_run> <fault library>
set -uo pipefail
root=$1 bench=$2 faults=$3
source "$(dirname "$0")/script_lib.sh"
need_command Xvfb "package xvfb"
use_needs
work=$(mktemp -d)
xpid=""
trap '[ -n "$xpid" ] && "$root/scripts/virtual-x-server" stop "$xpid"; rm -rf "$work"' EXIT
"$root/scripts/virtual-x-server" start 3 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { fail "the X server did not start"; finish bench_cleanup_test; }
mkdir "$work/tmp"
err=$(DISPLAY=":$(head -n1 "$work/display")" TMPDIR="$work/tmp" LD_PRELOAD="$faults" \
    FAULT_FAIL=TTF_OpenFont "$bench" --quick "$work" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || fail "status $status, not 1: $err"
grep -q "^bench: .*: " <<<"$err" || fail "no line saying why: $err"
left=$(ls -A "$work/tmp")
[ -z "$left" ] || fail "left in its temporary directory: $left"
finish bench_cleanup_test
