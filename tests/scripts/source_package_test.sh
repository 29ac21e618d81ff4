#!/usr/bin/env bash
# What a distribution packager does: the source tarball from a build tree holds
# the tracked files under fontglance-<version>/ (its entry included), is the
# same bytes each time and again from the unpacked tarball outside git (a build
# tree of any name in it, and what its .gitignore names, left out), with 0755 directories and
# executables and 0644 files, and builds on its own; Debian packages
# built from it at different paths, under umasks 022, 002 and 077, with the
# same SOURCE_DATE_EPOCH and dh's compiler flags are the same bytes, and lintian
# has nothing to say.
# Usage: source_package_test.sh <project root> <scratch directory>
set -uo pipefail
root=$1
scratch=$2
source "$(dirname "$0")/script_lib.sh"
need_package_tools
use_needs
rm -rf "$scratch" && mkdir -p "$scratch/out" || exit 1

version=$(project_version "$root")
arch=$(dpkg --print-architecture)
cmake -S "$root" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null ||
    exit 1
tarball="$scratch/build/fontglance-$version.tar.gz"
cmake --build "$scratch/build" --target source-tarball >/dev/null || { fail "source-tarball"; exit 1; }
[ -f "$tarball" ] || { fail "no $tarball"; exit 1; }
cp "$tarball" "$scratch/out/first.tar.gz"
cmake --build "$scratch/build" --target source-tarball >/dev/null || fail "source-tarball again"
cmp -s "$tarball" "$scratch/out/first.tar.gz" || fail "the tarball differs from run to run"
listing=$(tar -tzf "$tarball")
entries=$(grep -v '/$' <<<"$listing" | sort)
grep -qx "fontglance-$version/" <<<"$listing" || fail "no entry for the top directory"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    tracked=$( (git -C "$root" -c core.quotePath=false ls-files; echo source-date-epoch) |
        sed "s|^|fontglance-$version/|" | sort)
    [ "$entries" = "$tracked" ] ||
        fail "tarball is not the tracked files: $(diff <(echo "$tracked") <(echo "$entries") | head -20)"
else
    echo "not a git checkout: the tarball's list is not compared"
fi
if grep -qE '/(build[^/]*|obj-[^/]*|usr)/|CMakeCache|\.deb$' <<<"$entries"; then fail "build files in the tarball"; fi
# Modes as a packager expects them: 0755 directories and the files the tree
# holds as executables (git's, or the unpacked tarball's), 0644 the rest.
while read -r mode name; do
    want=-rw-r--r--
    file=$root/${name#fontglance-"$version"/}
    case "$name" in
    */) want=drwxr-xr-x ;;
    *) [ -x "$file" ] && want=-rwxr-xr-x ;;
    esac
    [ "$mode" = "$want" ] || fail "tarball mode of $name: $mode, not $want"
done < <(tar -tvzf "$tarball" | awk '{ print $1, $6 }')

epoch=1700000000
# One tree per umask, each at a path of its own; the build tree named as dh names it.
for mask in 022 002 077; do
    tree="$scratch/umask-$mask/at/a/path/of/its/own"
    mkdir -p "$tree" && tar -xzf "$tarball" -C "$tree" || { fail "unpack"; continue; }
    src="$tree/fontglance-$version"
    (
        umask "$mask"
        export SOURCE_DATE_EPOCH=$epoch
        # What dh passes: debugging information, its paths mapped away.
        export CXXFLAGS="-g -O2 -ffile-prefix-map=$src=."
        cmake -S "$src" -B "$src/obj-$arch" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
            >/dev/null && cmake --build "$src/obj-$arch" -j "$build_jobs" >/dev/null &&
            cd "$src/obj-$arch" && cpack -G DEB >/dev/null
    ) || { fail "build and package at umask $mask"; continue; }
    cp "$src/obj-$arch/fontglance_${version}_${arch}.deb" "$scratch/out/umask-$mask.deb"
    report=$(lintian "$scratch/out/umask-$mask.deb" 2>&1 | grep -v 'running with root privileges')
    echo "lintian at umask $mask: ${report:-(nothing)}"
    [ -z "$report" ] || fail "lintian at umask $mask: $report"
done

# The tree built from the tarball works.
src="$scratch/umask-022/at/a/path/of/its/own/fontglance-$version"
bin="$src/obj-$arch/fontglance"
[ "$("$bin" --version)" = "fontglance $version" ] || fail "--version of the tarball's build"
mkdir "$scratch/dump" && (cd "$scratch/dump" && SDL_VIDEODRIVER=dummy "$bin" -dump "$sans_font") ||
    fail "dump status"
[ "$(ls "$scratch/dump" | wc -l)" -eq 75 ] || fail "dump wrote $(ls "$scratch/dump" | wc -l) files"

# The README's recipes from the unpacked tree, outside git: the tarball again is
# the same bytes (its build tree and what a run leaves in the tree left out), and
# the package's time is the stamp's.
: >"$src/preview.png"
: >"$src/glyph-48.bmp"
# And what tools leave there, as the tree's .gitignore names it; a name that
# only looks like those stays out of the list too.
mkdir -p "$src/.cache/clangd" "$src/tests/__pycache__" && : >"$src/.cache/clangd/index" &&
    : >"$src/tests/__pycache__/m.cpython-311.pyc" && : >"$src/src/.main.cpp.swp" &&
    : >"$src/README.md~" || fail "tools' files in the unpacked tree"
(cd "$src/obj-$arch" && cmake --build . --target source-tarball >/dev/null 2>&1) ||
    fail "source-tarball outside git"
cmp -s "$src/obj-$arch/fontglance-$version.tar.gz" "$tarball" ||
    fail "the tarball of the unpacked tree differs: $(diff <(tar -tvzf "$tarball") \
        <(tar -tvzf "$src/obj-$arch/fontglance-$version.tar.gz") | head -10)"
(cd "$src/obj-$arch" && SOURCE_DATE_EPOCH=$(cat ../source-date-epoch 2>/dev/null ||
    git log -1 --format=%ct) cpack -G DEB >/dev/null 2>&1) || fail "the README's package recipe"
stamp=$(cat "$src/source-date-epoch")
dated=$(dpkg-deb --fsys-tarfile "$src/obj-$arch/fontglance_${version}_${arch}.deb" |
    TZ=UTC tar -tv --full-time)
grep -q "$(date -u -d "@$stamp" '+%Y-%m-%d %H:%M:%S')" <<<"$dated" ||
    fail "the package is not dated by the stamp: $(head -n2 <<<"$dated")"

for mask in 002 077; do
    cmp -s "$scratch/out/umask-022.deb" "$scratch/out/umask-$mask.deb" ||
        fail "umask $mask gives other bytes: $(diff <(dpkg-deb -c "$scratch/out/umask-022.deb") \
            <(dpkg-deb -c "$scratch/out/umask-$mask.deb") | head -20)"
done
modes=$(dpkg-deb -c "$scratch/out/umask-077.deb" | awk '{ print $1, $6 }')
if grep -v -E '^(drwxr-xr-x .*/|-rw-r--r-- .*|-rwxr-xr-x \./usr/bin/fontglance)$' <<<"$modes"; then
    fail "modes other than 0755 directories and binary, 0644 files"
fi

finish source_package_test
