#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset: clang, ASan + UBSan) and runs each one for
# SECONDS (default 30) on its seed corpus, plus what earlier runs in this build folder found.
#   tools/fuzz.sh [SECONDS] [TARGET...]      e.g. tools/fuzz.sh 600 store
#   tools/fuzz.sh --runs N [TARGET...]       N inputs a target instead (the long run: 1000000)
#   tools/fuzz.sh --ci                       what CI runs: a fixed number of inputs a target
#                                            (about a minute each here) from a fixed seed, so a
#                                            run that passed passes again on the same code
# Targets: scene_file scene_object script options store ad_events. Prints inputs executed per target;
# a crash stops that target, leaves its input in build/fuzz/artifacts/TARGET/ and fails the
# script. Keep a crash as a regression case: copy the input to tests/fuzz/regressions/TARGET/
# (the normal test suite runs every file there) and fix the fault.
set -euo pipefail
cd "$(dirname "$0")/.."
budget=(-max_total_time="${1:-30}")
what="${1:-30} s"
ci=false
if [[ "${1:-}" == "--ci" ]]; then
  ci=true
  what="the CI budget"
elif [[ "${1:-}" == "--runs" ]]; then
  budget=(-runs="$2")
  what="a budget of $2 inputs"
  shift
fi
shift || true
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=(scene_file scene_object script options store ad_events)
fi

bash tools/build.sh fuzz
out=build/fuzz
# The store target writes a database for every input: on a memory file system its syncs
# cost nothing.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
status=0
for t in "${targets[@]}"; do
  dict=()
  case "$t" in
    scene_file | scene_object) dict=(-dict="$out/dict/json.dict") ;;
    options) dict=(-dict="$out/dict/options.dict") ;;
  esac
  if $ci; then
    case "$t" in
      scene_file | scene_object | options) runs=150000 ;;
      script) runs=800000 ;;
      store) runs=50000 ;;
      ad_events) runs=1500 ;;
    esac
    budget=(-runs="$runs" -seed=1)
    rm -rf "$out/work/$t"  # from the seeds alone, as in a fresh clone
  fi
  rm -rf "$out/artifacts/$t"  # what an earlier run found was kept as a regression case, or not
  mkdir -p "$out/work/$t" "$out/artifacts/$t"
  log="$out/artifacts/$t.log"
  # New inputs go to work/ (kept between runs); the seeds are read only. Leaks are checked
  # (-detect_leaks is on by default). The game's own warnings about bad input go to the log.
  set +e
  "$out/tests/fuzz/fuzz_$t" "$out/work/$t" "$out/corpus/$t" "${dict[@]}" \
    "${budget[@]}" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$t/" >"$log" 2>&1
  code=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  crashes=$(find "$out/artifacts/$t" -type f | wc -l)
  corpus=$(find "$out/work/$t" -type f | wc -l)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  echo "fuzz $t: ${execs:-0} inputs (${what}${took:+, ${took} s}; ${speed:-0}/s), corpus $corpus, crash files $crashes, exit $code"
  if [[ $code -ne 0 ]]; then
    status=1
    grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$log" | head -10 || true
  fi
done
exit $status
