#!/usr/bin/env bash
# ./run as a user runs it on a machine without a display: its own build, a
# private X server, a screenshot that shows the text, the program's status; a
# dump, -o, -info and a usage failure as they are, without a virtual X server;
# options alone with the default font.
# Usage: run_test.sh <project root> <fault-injection library>
set -uo pipefail
source "$(dirname "$0")/script_lib.sh"
root=$1
fault=$2
need_command Xvfb "package xvfb"
need_command xdotool "package xdotool"
need_command convert "package imagemagick"
use_needs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# ./run as the tests run it: nothing installed, its build tree here, not in the sources.
export FONTGLANCE_NO_INSTALL=1 FONTGLANCE_RUN_BUILD_DIR="$work/build-run"

# The fault library delays only the program's own call, so that the window
# comes later than a first look would wait for.
headless() { env -u DISPLAY -u SDL_VIDEODRIVER LD_PRELOAD="$fault" "$@"; }

# 1. A window that takes 30 s, longer than a first look would wait, still
#    gets its stamps and screenshot.
headless FAULT_DELAY=SDL_SetVideoMode:30000 "$root/run" >out 2>err
status=$?
[ "$status" -eq 0 ] || fail "slow preview: status $status, $(cat err)"
grep -q '^Font is generally [0-9]* big, and string is [0-9]* big$' out || fail "no report line: $(cat out)"
grep -q "^Preview saved to $work/preview.png\$" err || fail "not saved: $(cat err)"
if [ -f preview.png ]; then
    [ "$(identify -format '%w %h' preview.png)" = "640 480" ] || fail "not the 640x480 window"
    # The centred text (DejaVu Sans 18: rows 229 to 250) has dark pixels;
    # the band between the caption and the first stamp is plain white.
    text=$(convert preview.png -crop 600x20+20+230 -format '%[fx:minima]' info:)
    band=$(convert preview.png -crop 640x60+0+40 -format '%[fx:minima]' info:)
    awk -v t="$text" 'BEGIN { exit !(t < 0.25) }' || fail "no text in the middle (darkest $text)"
    [ "$band" = "1" ] || fail "the band above the first stamp is not white ($band)"
else
    fail "no preview.png"
fi
rm -f preview.png

# 2. A program that ends before its window: its message and status pass through.
headless FAULT_FAIL=SDL_SetVideoMode "$root/run" >out 2>err
status=$?
[ "$status" -eq 2 ] || fail "mode refused: status $status"
grep -qx "Couldn't set 640x480x8 video mode: injected SDL_SetVideoMode" err || fail "message: $(cat err)"
[ ! -e preview.png ] || fail "a screenshot of no window"

# 3. A dump and a rejected command line open no window: they run to their end, with
#    their own status and output, and nothing is saved.
mkdir dump && (cd dump && headless "$root/run" -dump "$sans_font" 24 \
    >../out 2>../err)
status=$?
[ "$status" -eq 0 ] || fail "dump: status $status, $(cat err)"
[ "$(ls dump | wc -l)" -eq 75 ] || fail "dump wrote $(ls dump | wc -l) files"
[ ! -s out ] && [ ! -s err ] || fail "dump said something: $(cat out err)"
headless "$root/run" -outline >out 2>err
status=$?
[ "$status" -eq 1 ] || fail "usage failure: status $status"
grep -q '^Usage: ' err || fail "no usage line: $(cat err)"
[ ! -e preview.png ] && [ ! -e dump/preview.png ] || fail "a screenshot of no window"

# 4. -o and -info open no window: they run directly, no virtual X server started
#    (an Xvfb first on PATH would say if one were).
mkdir fake-bin
printf '#!/bin/sh\ntouch "%s/xvfb-started"\nexit 1\n' "$work" >fake-bin/Xvfb
chmod +x fake-bin/Xvfb
for words in "-o x.png" "-grid cyrillic -o g.png" "-info" "-b -o y.bmp" "-outline 1 -info"; do
    PATH="$work/fake-bin:$PATH" headless "$root/run" $words "$sans_font" 24 >out 2>err
    status=$?
    [ "$status" -eq 0 ] || fail "$words: status $status, $(cat err)"
    [ ! -e xvfb-started ] || fail "$words started a virtual X server"
done
[ -f x.png ] && [ -f y.bmp ] && [ -f g.png ] || fail "-o wrote no image"
grep -q '^characters: ' out || fail "-info printed no facts: $(cat out)"

# 5. Options without a font take the default font, as no arguments do: in the
#    window (saved) and without one.
for words in "-waterfall -o w.png" "-grid cyrillic -o c.png" "-autotext -info" "-waterfall"; do
    rm -f preview.png
    headless "$root/run" $words >out 2>err
    status=$?
    [ "$status" -eq 0 ] || fail "$words alone: status $status, $(cat err)"
done
[ -f w.png ] && [ -f c.png ] || fail "options alone wrote no image"
[ -f preview.png ] || fail "-waterfall alone saved no window: $(cat err)"
headless "$root/run" -info >out 2>err
grep -qx "file: $sans_font" out || fail "-info alone read another font: $(grep file: out)"

finish run_test
