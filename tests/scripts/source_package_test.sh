#!/usr/bin/env bash
# What a distribution packager does: the source tarball from a build tree holds
# the tracked files under fontglance-<version>/ and builds on its own; Debian
# packages built from it at different paths, under umasks 022, 002 and 077, with
# the same SOURCE_DATE_EPOCH are the same bytes, and lintian has nothing to say.
# Usage: source_package_test.sh <project root> <scratch directory>
set -uo pipefail
root=$1
scratch=$2
source "$(dirname "$0")/script_lib.sh"
need_command dpkg-deb "package dpkg"
need_command lintian "package lintian"
rm -rf "$scratch" && mkdir -p "$scratch/out" || exit 1

version=$(project_version "$root")
arch=$(dpkg --print-architecture)
cmake -S "$root" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null ||
    exit 1
(cd "$scratch/out" && cpack --config "$scratch/build/CPackSourceConfig.cmake" >/dev/null) ||
    { fail "cpack of the source tarball"; exit 1; }
tarball="$scratch/out/fontglance-$version.tar.gz"
[ -f "$tarball" ] || { fail "no $tarball: $(ls "$scratch/out")"; exit 1; }
entries=$(tar -tzf "$tarball" | grep -v '/$' | sort)
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    tracked=$(git -C "$root" -c core.quotePath=false ls-files | sed "s|^|fontglance-$version/|" | sort)
    [ "$entries" = "$tracked" ] ||
        fail "tarball is not the tracked files: $(diff <(echo "$tracked") <(echo "$entries") | head -20)"
else
    echo "not a git checkout: the tarball's list is not compared"
fi
if grep -qE '/(build[^/]*|usr)/|CMakeCache|\.deb$' <<<"$entries"; then fail "build files in the tarball"; fi

epoch=1700000000
# One tree per umask, each at a path of its own.
for mask in 022 002 077; do
    tree="$scratch/umask-$mask/at/a/path/of/its/own"
    mkdir -p "$tree" && tar -xzf "$tarball" -C "$tree" || { fail "unpack"; continue; }
    src="$tree/fontglance-$version"
    (
        umask "$mask"
        export SOURCE_DATE_EPOCH=$epoch
        cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null &&
            cmake --build "$src/build" -j "$(nproc)" >/dev/null &&
            cd "$src/build" && cpack -G DEB >/dev/null
    ) || { fail "build and package at umask $mask"; continue; }
    cp "$src/build/fontglance_${version}_${arch}.deb" "$scratch/out/umask-$mask.deb"
    report=$(lintian "$scratch/out/umask-$mask.deb" 2>&1 | grep -v 'running with root privileges')
    echo "lintian at umask $mask: ${report:-(nothing)}"
    [ -z "$report" ] || fail "lintian at umask $mask: $report"
done

# The tree built from the tarball works.
bin="$scratch/umask-022/at/a/path/of/its/own/fontglance-$version/build/fontglance"
[ "$("$bin" --version)" = "fontglance $version" ] || fail "--version of the tarball's build"
mkdir "$scratch/dump" && (cd "$scratch/dump" && SDL_VIDEODRIVER=dummy "$bin" -dump "$sans_font") ||
    fail "dump status"
[ "$(ls "$scratch/dump" | wc -l)" -eq 75 ] || fail "dump wrote $(ls "$scratch/dump" | wc -l) files"

# A tarball made again from the unpacked tree, outside git, holds the same files.
again="$scratch/umask-022/at/a/path/of/its/own/fontglance-$version/build"
(cd "$again" && cpack --config CPackSourceConfig.cmake >/dev/null 2>&1) || fail "cpack outside git"
[ "$(tar -tzf "$again/fontglance-$version.tar.gz" | grep -v '/$' | sort)" = "$entries" ] ||
    fail "the tarball of the unpacked tree differs"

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
