#!/usr/bin/env bash
# The build as packagers configure it: the project's hardening flags only where
# the compiler takes them and the packager chose none of their family (a cross
# compiler for arm64 compiles every source; the packager's -fcf-protection=none
# and -D_FORTIFY_SOURCE=3 are the only choices on the line, whether in CXXFLAGS or
# in the build type's own flags; -z,relro and -z,now likewise in LDFLAGS),
# switched off together; tests only with GoogleTest and libXtst, benchmarks only when asked.
# Usage: flags_test.sh <project root> <scratch directory>
set -uo pipefail
root=$1
scratch=$2
source "$(dirname "$0")/script_lib.sh"
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1

# The compile lines of the program's sources in a configured tree, one a line.
compile_lines() {
    cmake --build "$1" --target fontglance -- VERBOSE=1 -B 2>/dev/null | grep -E ' -c [^ ]*/src/'
}
# Counts the lines on which a pattern (grep -E, a whole word) appears.
count() { grep -cE -- "(^| )$2( |$)" <<<"$1"; }
configure() { cmake -S "$root" -B "$@" >"$scratch/configure.log" 2>&1; }

# The packager's choices win: theirs are the only ones of their families.
CXXFLAGS="-g -O2 -fcf-protection=none -D_FORTIFY_SOURCE=3" configure "$scratch/packager" \
    -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF || fail "configure with the packager's flags"
lines=$(compile_lines "$scratch/packager")
total=$(wc -l <<<"$lines")
[ "$total" -ge 12 ] || fail "only $total compile lines: $lines"
for kept in -fcf-protection=none -D_FORTIFY_SOURCE=3 -fstack-protector-strong -Wformat \
    -Werror=format-security; do
    [ "$(count "$lines" "$kept")" -eq "$total" ] || fail "$kept not on every compile line"
done
for dropped in -fcf-protection -D_FORTIFY_SOURCE=2; do
    [ "$(count "$lines" "$dropped")" -eq 0 ] || fail "$dropped added beside the packager's"
done

# A choice made in the build type's own flags is the packager's too.
configure "$scratch/build-type" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG -fcf-protection=none" ||
    fail "configure with the build type's flags"
lines=$(compile_lines "$scratch/build-type")
total=$(wc -l <<<"$lines")
[ "$(count "$lines" -fcf-protection=none)" -eq "$total" ] ||
    fail "-fcf-protection=none of the build type's flags not on every compile line"
[ "$(count "$lines" -fcf-protection)" -eq 0 ] ||
    fail "-fcf-protection added beside the build type's -fcf-protection=none"

# The project's own set, switched off.
configure "$scratch/no-hardening" -DFONTGLANCE_HARDENING=OFF -DBUILD_TESTING=OFF ||
    fail "configure with FONTGLANCE_HARDENING=OFF"
lines=$(compile_lines "$scratch/no-hardening")
grep -qE -- '-fstack-protector|-fcf-protection|_FORTIFY_SOURCE|format-security' <<<"$lines" &&
    fail "hardening flags with FONTGLANCE_HARDENING=OFF: $(head -n1 <<<"$lines")"

# Nothing without GoogleTest but the program, and one line saying why.
configure "$scratch/no-gtest" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON ||
    fail "configure without GoogleTest: $(cat "$scratch/configure.log")"
grep -q "fontglance: tests off: they need GoogleTest and libXtst (Debian, Ubuntu: googletest libgtest-dev libxtst-dev; Fedora: gtest-devel libXtst-devel)" \
    "$scratch/configure.log" || fail "no line saying the tests are off"
cmake --build "$scratch/no-gtest" -j "$build_jobs" >/dev/null 2>&1 || fail "build without GoogleTest"
[ -x "$scratch/no-gtest/fontglance" ] || fail "no program without GoogleTest"
[ -e "$scratch/no-gtest/tests" ] && fail "tests configured without GoogleTest"
[ -e "$scratch/no-gtest/CMakeFiles/harness.dir" ] && fail "test harness built without GoogleTest"
# The linker's choices are the packager's where LDFLAGS make them, and never
# repeated: read off the link line and the program's own headers. One tree,
# relinked for each.
# <LDFLAGS>|<relro or norelro>|<now or lazy>
for row in "|relro|now" "-Wl,-z,lazy|relro|lazy" "-Wl,-z,norelro|norelro|now" \
    "-Wl,-znorelro|norelro|now" "-Wl,-z,relro,-z,now|relro|now" "-Wl,-z,relro -Wl,-z,now|relro|now"; do
    IFS='|' read -r ld relro now <<<"$row"
    configure "$scratch/link" -DBUILD_TESTING=OFF -DCMAKE_EXE_LINKER_FLAGS="$ld" ||
        fail "configure with LDFLAGS $ld"
    link=$(cmake --build "$scratch/link" --target fontglance -- VERBOSE=1 2>&1 | grep -- '-o fontglance')
    [ -n "$link" ] || { fail "no link line with LDFLAGS '$ld'"; continue; }
    for word in z,relro z,norelro z,now z,lazy; do
        n=$(grep -o -- "$word" <<<"$link" | wc -l)
        [ "$n" -le 1 ] || fail "$word $n times on the link line with LDFLAGS '$ld'"
    done
    headers=$(readelf -dlW "$scratch/link/fontglance")
    has_relro=norelro has_now=lazy
    grep -q GNU_RELRO <<<"$headers" && has_relro=relro
    grep -q BIND_NOW <<<"$headers" && has_now=now
    [ "$has_relro $has_now" = "$relro $now" ] ||
        fail "LDFLAGS '$ld' gave $has_relro $has_now, not $relro $now"
done

# LDFLAGS set in the environment at the first configure, even empty, are the
# packager's whole choice (dpkg-buildflags leaves a feature's flag out to turn
# it off): the project adds no link flag, and a later configure without them
# remembers that. -DFONTGLANCE_HARDENING=OFF adds none either.
# <LDFLAGS in the environment, "unset" for none>|<configure options>|<the z words on the link line>
for row in "-Wl,-z,relro||z,relro" "||" "unset|-DFONTGLANCE_HARDENING=OFF|"; do
    IFS='|' read -r ld option want <<<"$row"
    tree="$scratch/env-link-${#ld}-${#option}"
    if [ "$ld" = unset ]; then
        configure "$tree" -DBUILD_TESTING=OFF $option
    else
        LDFLAGS=$ld configure "$tree" -DBUILD_TESTING=OFF $option
    fi || fail "configure with LDFLAGS '$ld' $option"
    configure "$tree" >/dev/null || fail "configure again without LDFLAGS"
    # The link line as the build will run it (CMake writes it beside the
    # objects), nothing compiled: the flags are on it or not.
    link=$(grep -- '-o fontglance' "$tree/CMakeFiles/fontglance.dir/link.txt" 2>/dev/null)
    [ -n "$link" ] || { fail "no link line with LDFLAGS '$ld' $option"; continue; }
    words=$(grep -oE -- 'z,(relro|norelro|now|lazy)' <<<"$link" | tr '\n' ' ')
    [ "$words" = "${want:+$want }" ] || fail "LDFLAGS '$ld' $option: link line has '$words', not '$want'"
done

# Tests switched off say so too.
configure "$scratch/testing-off" -DBUILD_TESTING=OFF || fail "configure with BUILD_TESTING=OFF"
grep -q "^-- fontglance: tests off: BUILD_TESTING is OFF$" "$scratch/configure.log" ||
    fail "no line saying BUILD_TESTING is OFF"
listed=$(ctest --test-dir "$scratch/no-gtest" -N 2>/dev/null)
grep -q "Total Tests: 0" <<<"$listed" || fail "ctest finds tests without GoogleTest"
# Benchmarks only when asked.
[ -e "$scratch/no-gtest/bench" ] && fail "benchmarks configured without being asked"
configure "$scratch/bench" -DBUILD_TESTING=OFF -DFONTGLANCE_BENCHMARKS=ON ||
    fail "configure with the benchmarks"
targets=$(cmake --build "$scratch/bench" --target help 2>/dev/null)
grep -q bench_run <<<"$targets" || fail "no benchmark with FONTGLANCE_BENCHMARKS=ON"

# Every source compiles for arm64, where -fcf-protection does not exist.
need_command aarch64-linux-gnu-g++ "package g++-aarch64-linux-gnu"
use_needs
configure "$scratch/arm64" -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++ \
    -DCMAKE_C_COMPILER=aarch64-linux-gnu-gcc -DBUILD_TESTING=OFF ||
    fail "configure for arm64: $(cat "$scratch/configure.log")"
(cd "$scratch/arm64" && make -j "$build_jobs" fontglance_core src/main.cpp.o >/dev/null 2>"$scratch/arm64.log") ||
    fail "compile for arm64: $(head -n5 "$scratch/arm64.log")"
objects=$(find "$scratch/arm64/CMakeFiles" -name '*.cpp.o' | sort)
[ "$(wc -l <<<"$objects")" -eq "$(ls "$root"/src/*.cpp | wc -l)" ] ||
    fail "not every source compiled for arm64: $objects"
for object in $objects; do
    file "$object" | grep -q 'ARM aarch64' || fail "$object is not for arm64"
done
finish flags_test
