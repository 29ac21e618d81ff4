#!/usr/bin/env bash
# A Debian packager's build: the source tarball, unpacked, with a debian/ of
# their own (tests/packaging/debian: dh with the cmake build system), built by
# dpkg-buildpackage -us -uc -b as an unprivileged user, in a network namespace
# of its own, with no display and a clean environment. It succeeds, its tests
# included; it leaves nothing in the tree but debian/ output and its build
# directory; lintian has nothing to say of the package, nor blhc of the log.
# Its hardening is the packager's: a default build is hardened as Debian's
# are (no immediate binding: dpkg-buildflags leaves it out), and one with
# hardening=+all,-bindnow has read-only relocations without immediate binding.
# Usage: debian_build_test.sh <project root> <scratch directory>
set -uo pipefail
root=$1
scratch=$2
source "$(dirname "$0")/script_lib.sh"
[ "$(id -u)" -eq 0 ] || need "root (a network namespace and another user need it)"
need_command dpkg-buildpackage "package dpkg-dev"
need_command dh "package debhelper"
need_command lintian "package lintian"
need_command blhc "package blhc"
need_command hardening-check "package devscripts"
need_command readelf "package binutils"
need_command unshare "package util-linux"
need_command setpriv "package util-linux"
id nobody >/dev/null 2>&1 || need "the user nobody"
use_needs
rm -rf "$scratch" && mkdir -p "$scratch/pkg" || exit 1

version=$(project_version "$root")
arch=$(dpkg --print-architecture)
cmake -S "$root" -B "$scratch/build" -DBUILD_TESTING=OFF >/dev/null &&
    cmake --build "$scratch/build" --target source-tarball >/dev/null || { fail "source tarball"; exit 1; }
tar -xzf "$scratch/build/fontglance-$version.tar.gz" -C "$scratch/pkg" || { fail "unpack"; exit 1; }
tree="$scratch/pkg/fontglance-$version"
cp -r "$root/tests/packaging/debian" "$tree/" || exit 1
before=$(cd "$tree" && find . | sort)
chown -R nobody: "$scratch/pkg"
chmod 755 "$scratch"

# A machine with only the build dependencies has no X server to start: Xvfb is
# hidden from the build, whose display tests must then say they skipped.
xvfb=$(command -v Xvfb || true)
# package_build <DEB_BUILD_OPTIONS> <log> [<DEB_BUILD_MAINT_OPTIONS>]: dpkg-buildpackage
# as nobody, without network.
package_build() {
    (cd "$tree" && unshare --net --mount -- sh -c '
        [ -z "$1" ] || mount --bind /dev/null "$1" || exit 1
        shift
        exec "$@"' sh "$xvfb" setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
        env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/nonexistent LC_ALL=C.UTF-8 \
        DEB_BUILD_OPTIONS="$1" ${3:+DEB_BUILD_MAINT_OPTIONS="$3"} dpkg-buildpackage -us -uc -b) \
        >"$2" 2>&1
}
deb="$scratch/pkg/fontglance_${version}_${arch}.deb"
# The program's dynamic section and program headers, unpacked from the package.
packaged_headers() {
    rm -rf "$scratch/unpacked" && dpkg -x "$deb" "$scratch/unpacked" &&
        readelf -dlW "$scratch/unpacked/usr/bin/fontglance"
}

# nocheck: no test code is built at all. Built with hardening=+all,-bindnow:
# read-only relocations, and no immediate binding of the project's own.
package_build "nocheck parallel=$build_jobs" "$scratch/nocheck.log" "hardening=+all,-bindnow" ||
    fail "dpkg-buildpackage with nocheck: status $?"
compiled_tests=$(grep -E '(Building|Linking) .*(tests/|harness|gtest)' "$scratch/nocheck.log" | head -n3)
[ -z "$compiled_tests" ] || fail "nocheck built test code: $compiled_tests"
headers=$(packaged_headers) || fail "unpack the nocheck package"
grep -q GNU_RELRO <<<"$headers" || fail "hardening=+all,-bindnow: no GNU_RELRO"
if grep -q BIND_NOW <<<"$headers"; then fail "hardening=+all,-bindnow: BIND_NOW all the same"; fi

package_build "parallel=$build_jobs" "$scratch/build.log"
status=$?
if [ "$status" -ne 0 ]; then
    fail "dpkg-buildpackage: status $status"
    grep -E '(FAIL|Failed|error)' "$scratch/build.log" | tail -20 >&2
    finish debian_build_test
fi
# Every display test says it skipped, and why; none counts as passed.
display='Test +#[0-9]+: (Preview|StampTest|GlyphDumpOnADisplay|XServerLifetime|WaylandPreview)\.'
skipped=$(grep -cE "$display.*Skipped" "$scratch/build.log")
[ "$skipped" -ge 30 ] || fail "only $skipped display tests reported as skipped without Xvfb"
passed=$(grep -E "$display.*Passed" "$scratch/build.log" | head -n3)
[ -z "$passed" ] || fail "display tests passed without Xvfb: $passed"
grep -qF 'missing Xvfb (package xvfb)' "$scratch/build.log" || fail "no skip says Xvfb is missing"
grep -qE '100% tests passed' "$scratch/build.log" || fail "the tests did not all pass in the build"

# Nothing new in the tree but debian/'s output and the build directory.
after=$(cd "$tree" && find . | sort)
new=$(comm -13 <(echo "$before") <(echo "$after") | grep -vE '^\./(debian|obj-[^/]+)(/|$)')
[ -z "$new" ] || fail "left in the source tree: $(head -n10 <<<"$new")"

[ -f "$deb" ] || { fail "no $deb"; finish debian_build_test; }
# Debian's default hardening, which leaves immediate binding out; control-flow
# protection is not claimed: bookworm's C start files carry no CET note.
headers=$(packaged_headers) || fail "unpack the package"
if grep -q BIND_NOW <<<"$headers"; then fail "a default build has BIND_NOW: the project added it"; fi
checked=$(hardening-check --nobindnow "$scratch/unpacked/usr/bin/fontglance" 2>&1)
for feature in "Position Independent Executable: yes" "Stack protected: yes" \
    "Fortify Source functions: yes" "Read-only relocations: yes"; do
    grep -qF " $feature" <<<"$checked" || fail "hardening-check: not '$feature': $checked"
done
report=$(lintian --pedantic "$deb" 2>&1 | grep -v 'running with root privileges')
echo "lintian: ${report:-(nothing)}"
[ -z "$report" ] || fail "lintian: $report"
# blhc: every compile and link line carries the build flags (CMake's progress
# lines, which a parallel build prints apart from their commands, aside).
checked=$(blhc --ignore-line '\[ *[0-9]+%\] Building .*' "$scratch/build.log" 2>&1)
echo "blhc: ${checked:-(nothing)}"
[ -z "$checked" ] || fail "blhc: $(head -n10 <<<"$checked")"
finish debian_build_test
