#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to glint.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh default
exec ./build/default/app/glint "$@"
