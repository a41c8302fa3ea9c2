#!/usr/bin/env bash
# Builds the libFuzzer targets (the `clang` preset: clang with warnings as errors, ASan + UBSan
# and libFuzzer coverage) and runs them side by side, as many at once as there are cores, each
# on its seed corpus plus what earlier runs in this build folder found.
#   tools/fuzz.sh [SECONDS] [TARGET...]      e.g. tools/fuzz.sh 600 store (default 30 s a target)
#   tools/fuzz.sh --runs N [TARGET...]       N inputs a target instead (the long run: 1000000)
#   tools/fuzz.sh --ci                       what CI runs: a budget of inputs a core-minute
#
# The CI budget: each target has a number of inputs that takes about one core-minute here
# (below); the run gets 3 minutes of all the cores that `nproc` reports, split evenly over the
# targets in whole core-minutes, at least one a target. Each core-minute is one process with
# its own seed (1, 2, ...) and its own work folder, started from the seeds alone. The seed fixes
# the mutations but not the whole run: addresses differ from run to run (and with them the paths
# some inputs take), so two runs of one slot reach different inputs after a few thousand. A crash
# that shows once is a fault all the same; keep its input (below) and fix it. On 2 cores that is
# one core-minute a target (3 minutes); on 15 cores, seven a target (still about 3 minutes).
#
# Targets: scene_file scene_object script options store ad_events. Prints inputs executed per
# target; a crash fails the script and leaves its input in build/clang/fuzz/artifacts/TARGET/.
# Keep a crash as a regression case: copy the input to tests/fuzz/regressions/TARGET/ (the normal
# test suite runs every file there) and fix the fault.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=seconds
seconds=30
runs=0
if [[ "${1:-}" == "--ci" ]]; then
  mode=ci
  shift
elif [[ "${1:-}" == "--runs" ]]; then
  mode=runs
  runs="$2"
  shift 2
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
targets=("$@")
all=(scene_file scene_object script options store ad_events)
[[ ${#targets[@]} -gt 0 ]] || targets=("${all[@]}")

# Inputs a core-minute, per target: what one core of the build machine ran in a minute from the
# seeds (a 2-core run of the CI budget, 2026-12-25).
declare -A per_minute=([scene_file]=37000 [scene_object]=45000 [options]=110000
  [script]=1000000 [store]=33000 [ad_events]=1400)
for t in "${targets[@]}"; do
  [[ -n "${per_minute[$t]:-}" ]] || {
    echo "fuzz.sh: unknown target '$t' (targets: ${all[*]})" >&2
    exit 2
  }
done

cores="$(nproc 2>/dev/null || echo 2)"
bash tools/build.sh clang
root=build/clang
bin=$root/tests/fuzz
out=$root/fuzz
# The store target writes a database for every input: on a memory file system its syncs
# cost nothing.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

# One line a process: TARGET SLOT BUDGET...
jobs=()
if [[ $mode == ci ]]; then
  slots=$((cores * 3 / ${#targets[@]}))
  ((slots < 1)) && slots=1
  for t in "${targets[@]}"; do
    for ((s = 1; s <= slots; s++)); do jobs+=("$t $s -runs=${per_minute[$t]} -seed=$s"); done
  done
  what="the CI budget: $slots core-minute(s) a target on $cores cores"
elif [[ $mode == runs ]]; then
  for t in "${targets[@]}"; do jobs+=("$t 0 -runs=$runs"); done
  what="$runs inputs a target"
else
  for t in "${targets[@]}"; do jobs+=("$t 0 -max_total_time=$seconds"); done
  what="$seconds s a target"
fi
echo "fuzz: ${#jobs[@]} run(s), $cores at a time ($what)"

fuzz_one() {  # TARGET SLOT BUDGET...: one libFuzzer process; its exit code goes to its .code file
  local t="$1" slot="$2"
  shift 2
  local dict=()
  case "$t" in
    scene_file | scene_object) dict=(-dict="$root/dict/json.dict") ;;
    options) dict=(-dict="$root/dict/options.dict") ;;
  esac
  local work="$out/work/$t" art="$out/artifacts/$t" log="$out/logs/$t.$slot.log"
  if [[ $slot != 0 ]]; then
    work="$out/ci/$t.$slot"
    art="$out/artifacts/$t.$slot"
    rm -rf "$work"  # from the seeds alone, as in a fresh clone
  fi
  rm -rf "$art"  # what an earlier run found was kept as a regression case, or not
  mkdir -p "$work" "$art" "$out/logs"
  # New inputs go to the work folder; the seeds are read only. Leaks are checked (-detect_leaks
  # is on by default). The game's own warnings about bad input go to the log.
  local code=0
  "$bin/fuzz_$t" "$work" "$root/corpus/$t" "${dict[@]}" "$@" -timeout=20 -rss_limit_mb=4096 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$art/" >"$log" 2>&1 || code=$?
  echo "$code" >"$log.code"
}
export -f fuzz_one
export root bin out
rm -rf "$out/logs"
printf '%s\n' "${jobs[@]}" | xargs -P "$cores" -L 1 bash -c 'fuzz_one "$@"' fuzz_one

status=0
for t in "${targets[@]}"; do
  execs=0 crashes=0 procs=0 failed=0 took=0
  for log in "$out/logs/$t".*.log; do
    procs=$((procs + 1))
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    s=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    execs=$((execs + ${n:-0}))
    ((${s:-0} > took)) && took=${s:-0}
    code=$(cat "$log.code")
    if [[ $code -ne 0 ]]; then
      failed=$((failed + 1))
      grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$log" | head -10 || true
    fi
  done
  crashes=$(find "$out/artifacts" -path "*/$t*" -type f | wc -l)
  echo "fuzz $t: $execs inputs in $procs process(es) (longest ${took} s), crash files $crashes, failed $failed"
  ((failed == 0)) || status=1
done
exit $status
