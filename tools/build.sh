#!/usr/bin/env bash
# Configures and builds one CMake preset (default: "default").
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
jobs="${GLINT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$jobs"
