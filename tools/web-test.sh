#!/usr/bin/env bash
# Builds the page and runs the browser tests (tests/web) in headless chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
bash tools/web-build.sh
# The lock file records versions and checksums only, never where packages were downloaded.
if grep -q '://' tests/web/package-lock.json; then
  echo "web-test: tests/web/package-lock.json records addresses; keep it free of them" >&2
  exit 1
fi
echo "web-test: dependencies and page built in $((SECONDS - start)) s"
# The pinned random draws, under the browser's standard library: the same seed, the same run.
NODE_PATH=/usr/share/nodejs node --no-experimental-fetch build/web/glint_random_check.js
cd tests/web
node --test
