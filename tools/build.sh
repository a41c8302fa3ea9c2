#!/usr/bin/env bash
# Configures and builds one CMake preset (default: "default").
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
jobs="${GLINT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Below 8 cores the test program compiles in batches (least CPU; see tests/CMakeLists.txt).
cores="$(nproc 2>/dev/null || echo 2)"
unity=OFF
((cores < 8)) && unity=ON
cmake --preset "$preset" -DGLINT_TEST_UNITY="$unity" >/dev/null
cmake --build --preset "$preset" -j"$jobs"
