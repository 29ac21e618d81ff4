#!/usr/bin/env bash
# Installing and packaging as the README says: cmake --install into a scratch
# prefix, the man page as man reads it, then the Debian package from a Release
# tree: lintian, an unpacked run, and its Depends on either SDL 1.2 runtime; the
# hardening of the binary built and packaged.
# Usage: package_test.sh <project root> <scratch directory>
set -uo pipefail
root=$1
scratch=$2
source "$(dirname "$0")/script_lib.sh"
need_package_tools
need_command hardening-check "package devscripts"
need_command man "package man-db"
need_command objdump "package binutils"
use_needs
rm -rf "$scratch" && mkdir -p "$scratch/out" || exit 1

version=$(project_version "$root")
arch=$(dpkg --print-architecture)
cmake -S "$root" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null &&
    cmake --build "$scratch/build" -j "$build_jobs" >/dev/null || exit 1
# Debian's hardening, as hardening-check reads the binary.
hardened() {
    local report
    report=$(hardening-check "$1" 2>&1)
    echo "$report"
    for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
        "Read-only relocations" "Immediate binding"; do
        grep -q "^ $feature: yes" <<<"$report" || fail "hardening of $1: $feature"
    done
}
hardened "$scratch/build/fontglance"
# Control-flow protection: Debian 12's C start-up files (crt1.o, crti.o, crtn.o) do not
# carry the IBT and SHSTK properties, so no program linked there gets the ELF note
# hardening-check looks for. The compiler's part is read from the code instead: the
# program's own functions begin with endbr64.
entries=$(objdump -d -C --no-show-raw-insn "$scratch/build/fontglance" |
    awk '/^[0-9a-f]+ <(main|parseOptions\(.*\)|dumpGlyphs\(.*\)|runEventLoop\(.*\))>:$/ {
        name = $2; getline; print name, $2 }')
[ "$(wc -l <<<"$entries")" -eq 4 ] || fail "functions not found for the control-flow check: $entries"
if grep -v ' endbr64$' <<<"$entries"; then fail "functions without endbr64 (no -fcf-protection)"; fi

# cmake --install: exactly these files, none of the tests or benchmarks.
cmake --install "$scratch/build" --prefix "$scratch/prefix" >/dev/null || fail "install"
installed=$(cd "$scratch/prefix" && find . -type f | sort | tr '\n' ' ')
expected="./bin/fontglance ./share/bash-completion/completions/fontglance ./share/doc/fontglance/LICENSE ./share/doc/fontglance/README.md ./share/doc/fontglance/copyright ./share/doc/fontglance/docs/comparison.png ./share/doc/fontglance/docs/grid.png ./share/doc/fontglance/docs/instances.png ./share/doc/fontglance/docs/math-grid.png ./share/doc/fontglance/docs/preview.png ./share/doc/fontglance/docs/shaping.png ./share/doc/fontglance/docs/sheet.png ./share/doc/fontglance/docs/waterfall.png ./share/man/man1/fontglance.1 "
[ "$installed" = "$expected" ] || fail "installed: $installed"
# Every picture the installed README links is installed beside it.
doc="$scratch/prefix/share/doc/fontglance"
for link in $(grep -oE '\]\([^)]+\.png\)' "$doc/README.md" | sed 's/^](//; s/)$//'); do
    [ -f "$doc/$link" ] || fail "the installed README links $link, which is not installed"
done
page="$scratch/prefix/share/man/man1/fontglance.1"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
# lexgrog reads the NAME line as the page gives it.
name=$(sed -n '/^\.SH NAME/{n;s/\\-/-/g;p;}' "$page")
[ -n "$name" ] && [ "$(lexgrog "$page")" = "$page: \"$name\"" ] ||
    fail "lexgrog: $(lexgrog "$page"), the page's NAME: '$name'"
grep -q "^.TH FONTGLANCE 1 .* \"fontglance $version\"" "$page" || fail "man page version"

(cd "$scratch/out" && cpack --config "$scratch/build/CPackConfig.cmake" -G DEB >/dev/null 2>&1) || exit 1
deb="$scratch/out/fontglance_${version}_${arch}.deb"
[ -f "$deb" ] || { fail "no $deb"; exit 1; }

# Debian's checker: no errors and no warnings; any info or pedantic tag is shown.
report=$(lintian --pedantic -I "$deb" 2>&1 | grep -v 'running with root privileges')
[ -z "$report" ] || echo "$report"
if echo "$report" | grep -q '^[EW]:'; then fail "lintian: $report"; fi

# What is in it, and where.
contents=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }')
for entry in "-rwxr-xr-x root/root ./usr/bin/fontglance" \
    "-rw-r--r-- root/root ./usr/share/man/man1/fontglance.1.gz" \
    "-rw-r--r-- root/root ./usr/share/bash-completion/completions/fontglance" \
    "-rw-r--r-- root/root ./usr/share/doc/fontglance/copyright" \
    "-rw-r--r-- root/root ./usr/share/doc/fontglance/changelog.gz" \
    "-rw-r--r-- root/root ./usr/share/doc/fontglance/README.md" \
    "-rw-r--r-- root/root ./usr/share/doc/fontglance/docs/waterfall.png"; do
    grep -qxF -- "$entry" <<<"$contents" || fail "missing: $entry"
done
if grep -qiE 'test|bench' <<<"$contents"; then fail "tests or benchmarks packaged"; fi
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
description=$(dpkg-deb -f "$deb" Description)
for view in -waterfall -grid -o -info -dump; do
    grep -qE -- "(^| )$view( |$)" <<<"$description" || fail "the Description does not name $view"
done
grep -q -- '-waterfall' <(zcat <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/fontglance/changelog.gz) | sed '/^ --/q') ||
    fail "the changelog's newest entry does not name the views"
zcat <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/fontglance/changelog.gz) |
    head -n1 | grep -q "^fontglance ($version)" || fail "changelog does not start at $version"

# Depends come from the linked libraries, and either runtime satisfies them.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl1.2debian libsdl-ttf2.0-0 libc6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# Classic SDL by its own version, sdl12-compat's shim by the version it provides.
read -r op wanted < <(sed -n 's/.*libsdl1\.2debian (\([<>=]*\) \([^)]*\)).*/\1 \2/p' <<<"$depends")
[ -n "$op" ] || fail "Depends names no version of libsdl1.2debian: $depends"
classic=$(dpkg-query -W -f='${Version}' libsdl1.2debian 2>/dev/null)
[ -z "$classic" ] || dpkg --compare-versions "$classic" "$op" "$wanted" ||
    fail "classic SDL $classic does not satisfy $op $wanted"
provides=$(apt-cache show --no-all-versions libsdl1.2-compat-shim 2>/dev/null | sed -n 's/^Provides: //p')
shim=$(sed -n 's/.*libsdl1\.2debian (= \([^)]*\)).*/\1/p' <<<"$provides")
if [ -n "$shim" ]; then
    dpkg --compare-versions "$shim" "$op" "$wanted" ||
        fail "sdl12-compat's shim provides $shim, not $op $wanted"
else
    echo "apt knows no libsdl1.2-compat-shim here: its Provides are not compared"
fi

# The unpacked binary runs a dump and knows its version.
dpkg -x "$deb" "$scratch/root"
bin="$scratch/root/usr/bin/fontglance"
hardened "$bin" >/dev/null
[ "$("$bin" --version)" = "fontglance $version" ] || fail "--version"
mkdir "$scratch/dump"
(cd "$scratch/dump" && SDL_VIDEODRIVER=dummy "$bin" -dump "$sans_font") ||
    fail "dump status $?"
[ "$(ls "$scratch/dump" | wc -l)" -eq 75 ] || fail "dump wrote $(ls "$scratch/dump" | wc -l) files"
file "$bin" | grep -q 'stripped' && ! file "$bin" | grep -q 'not stripped' || fail "binary not stripped"

finish package_test
