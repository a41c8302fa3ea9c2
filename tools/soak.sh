#!/usr/bin/env bash
# The soak under the sanitizers: in the ASan + UBSan build, the bot plays the classic levels
# and one match in each arena scene through the menus, once per house-ad mode (fill, none,
# fail, slow), in one process per mode (tests/reliability/soak_driver.cpp), three laps of it.
#   tools/soak.sh            the whole set: levels 1 to 100 and every arena scene
#   tools/soak.sh --sample   what CI runs: levels 1 to 20 (the chooser's first page) and every
#                            arena scene
# Fails on any sanitizer report (leaks included), a screen that never reaches its end panel,
# a live heap at the first level's end panel in the last lap more than 75% above the first
# lap's (the world keeps every template it has parsed), or the end panels of the last lap more
# than 2% above the lap before, scene by scene, in the median over the scenes (what a leak or
# an ever-growing list shows in; one busy arena's live diamonds do not). Memory
# samples (one a level or match) go to build/asan/soak/ADS.csv.
set -euo pipefail
cd "$(dirname "$0")/.."
levels=100
arenas=all
if [[ "${1:-}" == "--sample" ]]; then
  levels=20
fi
bash tools/build.sh asan >/dev/null
out=build/asan/soak
mkdir -p "$out"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for ads in fill none fail slow; do
  start=$(date +%s)
  if ! build/asan/tests/glint_soak --ads "$ads" --levels "$levels" --arenas "$arenas" \
    --csv "$out/$ads.csv" 2>"$out/$ads.log"; then
    status=1
    echo "soak --ads $ads: failed; the last lines of $out/$ads.log:"
    tail -20 "$out/$ads.log"
  fi
  if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$out/$ads.log"; then
    status=1
    echo "soak --ads $ads: sanitizer report in $out/$ads.log"
  fi
  echo "soak --ads $ads: $(($(date +%s) - start)) s wall time"
done
exit $status
