#!/usr/bin/env bash
# Installs what the browser build needs (tools/web-deps.sh) and builds the `web` preset: the
# page in build/web/site (index.html, .js, .wasm and .data).
set -euo pipefail
cd "$(dirname "$0")/.."
# The desktop packages first: the browser build takes their header-only libraries and the
# same versions of SDL2, SQLite and Recast/Detour, as sources.
bash tools/install-deps.sh
bash tools/web-deps.sh
bash tools/build.sh web
