# Sourced by ./run and ./test: installs the Debian packages that are missing
# (callers may add theirs in EXTRA_PACKAGES) and defines configure_and_build.
# With FONTGLANCE_NO_INSTALL=1 (the tests' runs of ./run) nothing is installed.

# SDL 1.2's development files come from classic SDL (libsdl1.2-dev) or from
# sdl12-compat (libsdl1.2-compat-dev, which replaces it): either will do.
BUILD_PACKAGES="g++ make cmake pkg-config libsdl-ttf2.0-dev libx11-dev fonts-dejavu-core"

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

# Ends a process the script started, by its id: SIGTERM, again each second (Xvfb
# now and then loses one that arrives while it is busy), and SIGKILL after 5 s.
# Safe under set -e: a process already gone is no failure.
stop_started() {
    local pid=$1 i state
    for i in $(seq 0 49); do
        state=$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null || true)
        if [ -z "$state" ] || [ "$state" = Z ]; then break; fi
        if [ $((i % 10)) -eq 0 ]; then kill "$pid" 2>/dev/null || true; fi
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

configure_and_build() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)" >/dev/null
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sdl_dev=libsdl1.2-dev
is_installed libsdl1.2-compat-dev && sdl_dev=libsdl1.2-compat-dev
[ "${FONTGLANCE_NO_INSTALL:-}" = 1 ] || install_missing $BUILD_PACKAGES $sdl_dev ${EXTRA_PACKAGES:-}
