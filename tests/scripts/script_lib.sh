# Sourced by the test scripts: fail counts a failure and says it; finish ends
# the script with its result.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() {
    [ "$failures" -eq 0 ] && echo "$1: all passed"
    exit $((failures > 0))
}
# The version in the project's CMakeLists.txt, under the given root.
project_version() { sed -n 's/^project(fontglance VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt"; }
