#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the normal build and the
# kill-at-every-write harness, a clang build (as phones build; warnings are errors there) and
# short libFuzzer runs, then the AddressSanitizer + UndefinedBehaviorSanitizer build and a
# sample of the soak; last the browser build, tested in headless chromium. The window tests
# run the real binary under a virtual X server with software OpenGL.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --with-test-tools

echo "== format check"
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find engine game app tests bench -name '*.cpp' -o -name '*.h')
if [[ ${#sources[@]} -gt 0 ]]; then
  clang-format --dry-run --Werror "${sources[@]}"
fi

echo "== build (default)"
bash tools/build.sh default
echo "== tests (default)"
ctest --preset default
echo "== kill at every write (SIGKILL at 200 moments, restart, check the record)"
python3 tests/reliability/kill_at_write.py --glint build/default/app/glint --kills 200

echo "== build (clang, warnings as errors)"
bash tools/build.sh clang
echo "== fuzz (clang + libFuzzer, a fixed budget a target)"
bash tools/fuzz.sh --ci

echo "== build (asan)"
bash tools/build.sh asan
echo "== tests (asan)"
ctest --preset asan
echo "== soak sample (asan: the bot through the menus, levels and arenas, every ad mode)"
bash tools/soak.sh --sample

echo "== web build and browser tests"
bash tools/web-test.sh
