#!/usr/bin/env bash
# The soak under the sanitizers: in the ASan + UBSan build, the bot plays the classic levels
# and one match in each arena scene through the menus, once per house-ad mode (fill, none,
# fail, slow), in one process per mode (tests/reliability/soak_driver.cpp), the four side by
# side, three laps of each.
#   tools/soak.sh            the whole set: levels 1 to 100 and every arena scene
#   tools/soak.sh --sample   what CI runs, sized by the cores (`nproc`), as the four modes
#                            share them: with 8 cores or more, levels 1 to 20 (the chooser's
#                            first page) and every arena scene; with fewer, 5 levels and one
#                            scene a mode for every 2 cores (2 cores: levels 1 to 5 and the
#                            first scene of each of the five modes), never less than that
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
  cores="$(nproc 2>/dev/null || echo 2)"
  levels=$((cores * 5 / 2))
  arenas=$((cores / 2))
  ((levels < 5)) && levels=5
  ((arenas < 1)) && arenas=1
  if ((levels >= 20)); then
    levels=20
    arenas=all
  fi
  echo "soak: sample for $cores cores: levels 1 to $levels, arena scenes: $arenas a mode"
fi
bash tools/build.sh asan >/dev/null
out=build/asan/soak
mkdir -p "$out"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The four modes are independent processes, so they run side by side; each one's report is
# printed when all have ended, in mode order.
start=$(date +%s)
pids=()
for ads in fill none fail slow; do
  (
    s=$(date +%s)
    code=0
    build/asan/tests/glint_soak --ads "$ads" --levels "$levels" --arenas "$arenas" \
      --csv "$out/$ads.csv" >"$out/$ads.out" 2>"$out/$ads.log" || code=$?
    echo "$(($(date +%s) - s))" >"$out/$ads.seconds"
    exit $code
  ) &
  pids+=($!)
done
status=0
i=0
for ads in fill none fail slow; do
  code=0
  wait "${pids[$i]}" || code=$?
  i=$((i + 1))
  cat "$out/$ads.out"
  if [[ $code -ne 0 ]]; then
    status=1
    echo "soak --ads $ads: failed; the last lines of $out/$ads.log:"
    tail -20 "$out/$ads.log"
  fi
  if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$out/$ads.log"; then
    status=1
    echo "soak --ads $ads: sanitizer report in $out/$ads.log"
  fi
  echo "soak --ads $ads: $(cat "$out/$ads.seconds") s wall time"
done
echo "soak: $(($(date +%s) - start)) s wall time for the four, side by side"
exit $status
