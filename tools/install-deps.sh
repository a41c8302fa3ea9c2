#!/usr/bin/env bash
# Installs the Debian packages Glint needs to build, run and test.
# Only packages that are missing are installed; sudo is used when not root.
set -euo pipefail

PACKAGES=(
  build-essential clang cmake ninja-build pkg-config clang-format ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libglm-dev libstb-dev
  librecast-dev nlohmann-json3-dev libsqlite3-dev libcli11-dev
  fonts-dejavu-core
  python3  # content tools in tools/ (scene generators and their checks)
)
# Extra packages for the window tests (a virtual X server and software OpenGL).
TEST_PACKAGES=(xvfb xauth mesa-utils libgl1-mesa-dri libglx-mesa0
  libclang-rt-14-dev)  # libFuzzer and clang's sanitizer runtimes, for the fuzz build

want=("${PACKAGES[@]}")
if [[ "${1:-}" == "--with-test-tools" ]]; then
  want+=("${TEST_PACKAGES[@]}")
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [[ "$(id -u)" -ne 0 ]]; then
  SUDO="sudo"
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
