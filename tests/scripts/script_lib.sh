# Sourced by the test scripts: fail counts a failure and says it; finish ends
# the script with its result.

# The trees the scripts build are the project's own, with its defaults: not
# with the flags or the make settings of a package build that runs the tests.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS MFLAGS MAKELEVEL
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() {
    [ "$failures" -eq 0 ] && echo "$1: all passed"
    exit $((failures > 0))
}
# The version in the project's CMakeLists.txt, under the given root.
project_version() { sed -n 's/^project(fontglance VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt"; }
# A test that needs what this machine lacks skips, with one line saying what
# (status 77, which CTest counts as skipped); where FONTGLANCE_REQUIRE_ALL=1
# (./test sets it) it fails instead. Usage: need_command <command> <what brings it>
missing() {
    if [ "${FONTGLANCE_REQUIRE_ALL:-}" = 1 ]; then
        echo "FAIL: missing $*" >&2
        exit 1
    fi
    echo "SKIP: missing $*"
    exit 77
}
need_command() { command -v "$1" >/dev/null 2>&1 || missing "$1 ($2)"; }
sans_font=$("$(dirname "${BASH_SOURCE[0]}")/../../scripts/default-font")
