# Sourced by the test scripts: fail counts a failure and says it; finish ends
# the script with its result.

# Jobs for the trees the scripts build: a package build runs these tests inside
# its own share of the machine, so its parallel=n, or make's -jN, is the limit;
# one per core only where neither says.
build_jobs=$(nproc)
for word in ${MAKEFLAGS:-}; do
    case $word in
    -j[0-9]*) build_jobs=${word#-j} ;;
    --jobs=[0-9]*) build_jobs=${word#--jobs=} ;;
    esac
done
for word in ${DEB_BUILD_OPTIONS:-}; do
    case $word in parallel=[0-9]*) build_jobs=${word#parallel=} ;; esac
done
unset word
# The trees the scripts build are the project's own, with its defaults: not
# with the flags or the make settings of a package build that runs the tests.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS MFLAGS MAKELEVEL
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() {
    use_needs
    [ "$failures" -eq 0 ] && echo "$1: all passed"
    exit $((failures > 0))
}
# The version in the project's CMakeLists.txt, under the given root.
project_version() { sed -n 's/^project(fontglance VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt"; }
# A test that needs what this machine lacks skips, with one line naming all
# of it (status 77, which CTest counts as skipped); where FONTGLANCE_REQUIRE_ALL=1
# (./test sets it) it fails instead. A check that already failed stays a
# failure, whatever is missing after it.
# need_command <command> <what brings it> and need <what> note a need; the
# first use_needs after them ends the script when anything noted is missing.
# missing <what> is need and use_needs at once.
absent=()
need() { absent+=("$*"); }
# A file that is there but cannot be run counts as missing (bash's lookup would
# still name it).
need_command() {
    local path
    path=$(type -P "$1") && [ -x "$path" ] || need "$1 ($2)"
}
# What every test of a Debian package needs.
need_package_tools() {
    need_command dpkg-deb "package dpkg"
    need_command lintian "package lintian"
}
use_needs() {
    [ ${#absent[@]} -gt 0 ] || return 0
    local list
    list=$(printf '%s, ' "${absent[@]}")
    list=${list%, }
    if [ "$failures" -gt 0 ]; then
        echo "FAIL: $failures check(s) failed before missing $list" >&2
        exit 1
    fi
    if [ "${FONTGLANCE_REQUIRE_ALL:-}" = 1 ]; then
        echo "FAIL: missing $list" >&2
        exit 1
    fi
    echo "SKIP: missing $list"
    exit 77
}
missing() {
    need "$@"
    use_needs
}
sans_font=$("$(dirname "${BASH_SOURCE[0]}")/../../scripts/default-font")
