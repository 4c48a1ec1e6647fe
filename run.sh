#!/usr/bin/env bash
# Installs what is missing, builds the program folder (both programs and the shipped files), and starts the
# player from it. The tests and benchmarks are ./test.sh's to build.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
sonaro_install_packages
sonaro_build Sonaro sonaro_updater_program sonaro_assets
player="$SONARO_BUILD/Sonaro/Sonaro"
if [ ! -x "$player" ]; then
    echo "The player is not built yet: $player does not exist." >&2
    exit 1
fi
exec "$player"
