#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
sonaro_install_packages
sonaro_build
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
cd "$SONARO_BUILD"
ctest --output-on-failure -j "${SONARO_JOBS:-$(nproc)}" --timeout 300 --no-tests=error
