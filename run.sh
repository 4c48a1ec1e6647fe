#!/usr/bin/env bash
# Installs what is missing, builds, and starts the player from its program folder.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
sonaro_install_packages
sonaro_build
player="$SONARO_BUILD/Sonaro/Sonaro"
if [ ! -x "$player" ]; then
    echo "The player is not built yet: $player does not exist." >&2
    exit 1
fi
exec "$player"
