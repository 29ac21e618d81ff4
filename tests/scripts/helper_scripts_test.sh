#!/usr/bin/env bash
# The shared helpers of ./run, ./test and the benchmarks: scripts/default-font
# takes fontconfig's answer only when it is the DejaVu file asked for, and
# scripts/virtual-x-server stop ends what it was given, a zombie at once, a
# process that loses its first SIGTERM by a later one, never by SIGKILL, and one
# that ignores SIGTERM by SIGKILL.
# Usage: helper_scripts_test.sh <project root>
set -uo pipefail
root=$1
source "$(dirname "$0")/script_lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
debian=/usr/share/fonts/truetype/dejavu

# default-font <fc-match's answer, or "none" for no fc-match> <arguments>... -> path
fake_fc_match() {
    mkdir -p "$work/bin-$1"
    if [ "$1" != none ]; then
        printf '#!/bin/sh\nprintf %%s "%s"\n' "$2" >"$work/bin-$1/fc-match"
        chmod +x "$work/bin-$1/fc-match"
    fi
    echo "$work/bin-$1"
}
check_font() {
    local answer=$1 want=$2
    shift 2
    local bin got
    bin=$(fake_fc_match "$(echo "$answer" | md5sum | cut -c1-8)" "$answer")
    [ "$answer" = none ] && bin=$(fake_fc_match none "")
    got=$(PATH="$bin:/usr/bin:/bin" "$root/scripts/default-font" "$@")
    [ "$got" = "$want" ] || fail "default-font $* with fc-match '$answer': '$got', not '$want'"
}
# Rows: fontconfig's answer, the path printed, then default-font's arguments.
check_font /opt/fonts/DejaVuSans.ttf /opt/fonts/DejaVuSans.ttf
check_font /usr/share/fonts/other/FreeSans.ttf "$debian/DejaVuSans.ttf"
check_font /opt/fonts/DejaVuSans-Bold.ttf "$debian/DejaVuSans.ttf"
check_font /opt/fonts/DejaVuSerif-Bold.ttf /opt/fonts/DejaVuSerif-Bold.ttf \
    "DejaVu Serif:style=Bold" DejaVuSerif-Bold.ttf
check_font /opt/fonts/DejaVuSans.ttf "$debian/DejaVuSerif-Bold.ttf" \
    "DejaVu Serif:style=Bold" DejaVuSerif-Bold.ttf
check_font none "$debian/DejaVuSans.ttf"

# stop, then the signal that ended the process, as its parent (this script)
# sees it, in $signal.
stop_and_reap() {
    local pid=$1 status
    "$root/scripts/virtual-x-server" stop "$pid" || fail "stop $pid: status $?"
    wait "$pid" 2>/dev/null
    status=$?
    signal=$((status > 128 ? status - 128 : 0))
}
# A process that lets the first SIGTERM pass, as a busy Xvfb now and then does.
bash -c 'trap "trap - TERM; echo first >&2" TERM; while :; do sleep 0.05; done' 2>"$work/terms" &
sleeper=$!
sleep 0.3  # its trap is set
stop_and_reap "$sleeper"
[ "$signal" = 15 ] || fail "a process that lost its first SIGTERM ended by signal $signal, not 15"
grep -qx first "$work/terms" || fail "the first SIGTERM never reached the process"
# A process that ignores SIGTERM ends by SIGKILL, within about 5 s.
bash -c 'trap "" TERM; exec sleep 20' &
deaf=$!
sleep 0.3
started=$SECONDS
stop_and_reap "$deaf"
[ "$signal" = 9 ] || fail "a process that ignores SIGTERM ended by signal $signal, not 9"
[ $((SECONDS - started)) -le 7 ] || fail "a process that ignores SIGTERM took $((SECONDS - started)) s"
# A zombie counts as ended: stop returns at once (else it would spend 5 s on it).
# Its parent, a sleep that never reaps, holds it as one. The child ends only once
# its parent has become that sleep: a shell could still reap it before its exec.
echo 'while [ "$(cat /proc/$PPID/comm 2>/dev/null)" != sleep ]; do sleep 0.01; done' >"$work/child"
sh -c 'sh "$2" & echo $! >"$1"; exec sleep 30' sh "$work/zombie" "$work/child" &
holder=$!
for _ in $(seq 500); do
    zombie=$(cat "$work/zombie" 2>/dev/null)
    [ -n "$zombie" ] && [ "$(awk '{ print $3 }' "/proc/$zombie/stat" 2>/dev/null)" = Z ] && break
    sleep 0.02
done
[ "$(awk '{ print $3 }' "/proc/$zombie/stat" 2>/dev/null)" = Z ] || fail "no zombie to stop"
started=$SECONDS
timeout 3 "$root/scripts/virtual-x-server" stop "$zombie" || fail "stop of a zombie: status $?"
[ $((SECONDS - started)) -lt 3 ] || fail "stop of a zombie did not return at once"
kill "$holder"
wait "$holder" 2>/dev/null
finish helper_scripts_test
