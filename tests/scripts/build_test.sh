#!/usr/bin/env bash
# Building where the libraries differ: without them configure names the
# packages to install; against sdl12-compat's own development files (unpacked,
# not installed) the build uses those headers and runs on sdl12-compat.
# Usage: build_test.sh <project root> <unpacked libsdl1.2-compat-dev> <sdl12-compat's runtime
#        directory> <scratch directory>
set -uo pipefail
root=$1
compat_dev=$2
compat_dir=$3
scratch=$4
source "$(dirname "$0")/script_lib.sh"
rm -rf "$scratch" && mkdir -p "$scratch/empty" || exit 1

# No library pkg-config can find.
out=$(PKG_CONFIG_LIBDIR="$scratch/empty" PKG_CONFIG_PATH="" \
    cmake -S "$root" -B "$scratch/no-libraries" -DBUILD_TESTING=OFF 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "configure without libraries succeeded"
flat=$(tr -s ' \n' ' ' <<<"$out")
for package in libsdl1.2-dev libsdl1.2-compat-dev libsdl-ttf2.0-dev libx11-dev \
    sdl12-compat-devel SDL_ttf-devel libX11-devel pkgconf-pkg-config; do
    grep -qF -- "$package" <<<"$flat" || fail "configure message does not name $package: $out"
done

# sdl12-compat's sdl.pc names /usr, and its libSDL.so points at a library the
# runtime package owns: a .pc of this test's own takes the unpacked headers and
# the installed sdl12-compat library, through a libSDL.so link of its own. SDL_ttf's headers sit beside classic
# SDL's, so they are reached through a directory that holds only SDL_ttf.h.
headers="$compat_dev/usr/include/SDL"
[ -f "$headers/SDL.h" ] || need "libsdl1.2-compat-dev unpacked in $compat_dev (./test unpacks it)"
multiarch=$(gcc -print-multiarch)
library="$compat_dir/libSDL-1.2.so.0"
[ -f "$library" ] || need "the sdl12-compat runtime $library (package libsdl1.2-compat)"
use_needs
version=$(sed -n 's/^Version: *//p' "$compat_dev/usr/lib/$multiarch/pkgconfig/sdl.pc")
mkdir -p "$scratch/pc" "$scratch/ttf-include" "$scratch/lib"
ln -s /usr/include/SDL/SDL_ttf.h "$scratch/ttf-include/SDL_ttf.h"
ln -s "$library" "$scratch/lib/libSDL.so"
cat >"$scratch/pc/sdl.pc" <<PC
Name: sdl
Description: sdl12-compat's unpacked headers and the installed sdl12-compat library
Version: $version
Libs: -L$scratch/lib -lSDL
Cflags: -I$headers -D_GNU_SOURCE=1 -D_REENTRANT
PC
cat >"$scratch/pc/SDL_ttf.pc" <<PC
Name: SDL_ttf
Description: SDL_ttf over the sdl of this directory
Version: $(pkg-config --modversion SDL_ttf)
Requires: sdl
Libs: -lSDL_ttf
Cflags: -I$scratch/ttf-include
PC
build="$scratch/build"
PKG_CONFIG_PATH="$scratch/pc" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF >/dev/null && cmake --build "$build" -j "$build_jobs" --target fontglance >/dev/null ||
    { fail "build against sdl12-compat's headers"; exit 1; }
used=$(cat $(find "$build/CMakeFiles" -name '*.o.d') | tr ' \\' '\n\n' | grep '/SDL_video\.h$' | sort -u)
[ "$used" = "$headers/SDL_video.h" ] || fail "compiled with other SDL headers: $used"

runtime=$(LD_LIBRARY_PATH="$compat_dir" ldd "$build/fontglance" | grep 'libSDL-1.2')
grep -q sdl12-compat <<<"$runtime" || fail "not on sdl12-compat: $runtime"
mkdir "$scratch/dump"
(cd "$scratch/dump" && LD_LIBRARY_PATH="$compat_dir" SDL_VIDEODRIVER=dummy \
    "$build/fontglance" -dump "$sans_font") || fail "dump status $?"
[ "$(ls "$scratch/dump" | wc -l)" -eq 75 ] || fail "dump wrote $(ls "$scratch/dump" | wc -l) files"

finish build_test
