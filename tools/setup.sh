#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs the Debian packages that are missing, configures and builds
# into build/ (run.sh only the program folder, test.sh everything). Sourced, not run.
set -euo pipefail

SONARO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SONARO_BUILD="${SONARO_BUILD:-$SONARO_ROOT/build}"

# Everything the build, the programs, the asset generators and the tests need.
SONARO_PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache git
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-qpa-plugins libgl-dev qt6-translations-l10n
    libmpg123-dev libsdl2-dev libcurl4-openssl-dev libboost-regex-dev libssl-dev libcpp-httplib-dev
    fonts-wqy-zenhei
    sox libsox-fmt-mp3 lame espeak-ng
    xvfb xauth xdotool x11-utils imagemagick openbox
)

sonaro_install_packages() {
    local missing=()
    local pkg
    for pkg in "${SONARO_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures, then builds the targets named (sonaro_build Sonaro sonaro_assets), or every target when none is.
sonaro_build() {
    cmake -S "$SONARO_ROOT" -B "$SONARO_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$SONARO_BUILD" -j "${SONARO_JOBS:-$(nproc)}" "${targets[@]}"
}
