# Sourced by ./run, ./test and bench/run: installs the Debian packages that are
# missing, those of scripts/packages.txt for PACKAGE_NEEDS (tools libs font by
# default) and the caller's EXTRA_PACKAGES, and defines configure_and_build.
# With FONTGLANCE_NO_INSTALL=1 (the tests' runs of ./run) nothing is installed.

is_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for pkg in "$@"; do
        is_installed "$pkg" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" </dev/null >/dev/null
}

# sdl12-compat's development package, downloaded and unpacked into dir (not
# installed: the machine's packages stay as they are).
fetch_sdl12_compat_dev() {
    local dir=$1
    ls "$dir"/usr/include/SDL/SDL.h >/dev/null 2>&1 && return 0
    rm -rf "$dir" && mkdir -p "$dir/download" || return 1
    if ! (cd "$dir/download" && apt-get download -qq libsdl1.2-compat-dev 2>/dev/null); then
        as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
        (cd "$dir/download" && apt-get download -qq libsdl1.2-compat-dev) || return 1
    fi
    dpkg -x "$dir"/download/libsdl1.2-compat-dev_*.deb "$dir"
}

# The private X server (scripts/virtual-x-server) with the screen geometry $2,
# its display number written to the file $1: sets DISPLAY and XVFB_PID, or
# returns 1 when it did not start within 10 s. stop_virtual_display ends it;
# both are safe under set -e.
start_virtual_display() {
    "$ROOT/scripts/virtual-x-server" start 3 "$2" 3>"$1" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 200); do [ -s "$1" ] && break; sleep 0.05; done
    [ -s "$1" ] || return 1
    DISPLAY=":$(head -n1 "$1")"
    export DISPLAY
}

stop_virtual_display() {
    [ -n "${XVFB_PID:-}" ] || return 0
    "$ROOT/scripts/virtual-x-server" stop "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
}

# The Debian names of the listed packages for the needs given; of alternatives
# (SDL 1.2's development files from classic SDL or from sdl12-compat, which
# replaces it), the one installed, else the first.
listed_packages() {
    local debian fedora need alternative chosen
    while read -r debian fedora need; do
        case "$debian" in "" | "#"*) continue ;; esac
        [[ " $* " == *" $need "* ]] || continue
        chosen=${debian%%|*}
        for alternative in ${debian//|/ }; do
            if is_installed "$alternative"; then chosen=$alternative; fi
        done
        echo "$chosen"
    done <"$ROOT/scripts/packages.txt"
}

# Configures the tree dir from a preset of CMakePresets.json, with the extra
# cache settings given, and builds it.
configure_and_build() {
    local preset=$1 dir=$2
    shift 2
    cmake -S "$ROOT" --preset "$preset" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)" >/dev/null
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${FONTGLANCE_NO_INSTALL:-}" != 1 ]; then
    install_missing $(listed_packages ${PACKAGE_NEEDS:-tools libs font}) ${EXTRA_PACKAGES:-}
fi
