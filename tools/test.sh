#!/usr/bin/env bash
# Glint's tests in two tiers, from one entry point. Installs what is missing first.
#
#   tools/test.sh          the normal tier, what a change must not break: the format check, then
#                          the default build (GCC, warnings as errors) and every test in it, then
#                          the AddressSanitizer + UndefinedBehaviorSanitizer build and every test
#                          in it. Tests run side by side, one a core.
#   tools/test.sh --long   the normal tier, then the long checks: the kill-at-every-write harness,
#                          the clang build (warnings as errors, the sanitizers, the fuzz targets)
#                          and every test in it,
#                          the fuzz budget, ThreadSanitizer over the code that shares state
#                          between threads, the soak sample in the sanitizer build, the
#                          browser build with its tests in headless chromium, and the same bot
#                          run compared between the desktop and the browser build. CI runs this.
#
# Budgets follow the cores that `nproc` reports (it honours taskset): the fuzz targets run side
# by side with a fixed number of inputs a core-minute, the soak sample and the kill count grow
# with the cores; the smallest budget still runs every fuzz target, every ad mode of the soak
# and 100 kills. GLINT_JOBS=N caps the parallel jobs of builds and tests. Every step's wall time
# is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

long=false
case "${1:-}" in
  "") ;;
  --long) long=true ;;
  -h | --help)
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit 0
    ;;
  *)
    echo "test.sh: unknown option '$1' (tools/test.sh [--long]; --help says more)" >&2
    exit 2
    ;;
esac

cores="$(nproc 2>/dev/null || echo 2)"
export GLINT_JOBS="${GLINT_JOBS:-$cores}"
started=$SECONDS
steps=()
step() {  # step NAME COMMAND...: runs one step, timed, and stops the script if it fails
  local name="$1" s=$SECONDS
  shift
  echo "== $name"
  "$@"
  steps+=("$(printf '%6d s  %s' $((SECONDS - s)) "$name")")
}
# bg_step NAME COMMAND...: with 8 cores or more, runs a step beside the steps that follow it,
# its output kept in build/test-logs/ and printed when wait_bg collects it; with fewer cores it
# is a plain step. Each runs in a process group of its own, so a failure elsewhere ends it too.
bg_names=()
bg_pids=()
bg_logs=()
bg_step() {
  if ((cores < 8)); then
    step "$@"
    return
  fi
  local name="$1" log
  shift
  mkdir -p build/test-logs
  log="build/test-logs/step-${#bg_pids[@]}.log"
  echo "== $name (beside the next steps; output in $log)"
  setsid bash -c 's=$SECONDS; "$@" >"$0" 2>&1; code=$?; echo $((SECONDS - s)) >"$0.seconds"; exit $code' \
    "$log" "$@" &
  bg_pids+=($!)
  bg_names+=("$name")
  bg_logs+=("$log")
}
wait_bg() {
  local i code status=0
  for i in "${!bg_pids[@]}"; do
    code=0
    wait "${bg_pids[$i]}" || code=$?
    echo "== ${bg_names[$i]} (ran beside the other steps)"
    cat "${bg_logs[$i]}"
    steps+=("$(printf '%6d s  %s (beside the other steps)' \
      "$(cat "${bg_logs[$i]}.seconds" 2>/dev/null || echo 0)" "${bg_names[$i]}")")
    if [[ $code -ne 0 ]]; then
      echo "test.sh: '${bg_names[$i]}' failed (exit $code)"
      status=1
    fi
  done
  bg_pids=()
  return $status
}
summary() {
  local code=$?
  for pid in "${bg_pids[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true; done
  if [[ ${#steps[@]} -gt 0 ]]; then
    echo "== step times ($cores cores, ${GLINT_JOBS} jobs)"
    printf '%s\n' "${steps[@]}"
    printf '%6d s  in all\n' $((SECONDS - started))
  fi
  [[ $code -ne 0 ]] && echo "test.sh: FAILED (exit $code)"
  return $code
}
trap summary EXIT

format_check() {
  mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null ||
    find engine game app tests bench tools -name '*.cpp' -o -name '*.h')
  [[ ${#sources[@]} -eq 0 ]] || clang-format --dry-run --Werror "${sources[@]}"
}
run_tests() { ctest --preset "$1" --parallel "$GLINT_JOBS"; }

# The build trees take about 4 GB for the normal tier and 7 GB with the long one, and the shared
# compiler cache up to 5 GB more. A full disk otherwise shows only as a compiler's "No space left
# on device" halfway through, so say it plainly first (the run still tries).
disk_check() {
  local need_gb=$1 have_kb built_kb
  mkdir -p build
  have_kb=$(df -Pk build | awk 'NR == 2 { print $4 }')
  built_kb=$(du -sk build 2>/dev/null | cut -f1)
  if ((have_kb + built_kb < need_gb * 1024 * 1024)); then
    echo "test.sh: warning: $((have_kb / 1024 / 1024)) GB free beside $((built_kb / 1024 / 1024)) GB" \
      "of build trees; this tier needs about $need_gb GB in all. Free some space if a build fails."
  fi
}
if $long; then disk_check 12; else disk_check 9; fi

step "install what is missing" bash tools/install-deps.sh --with-test-tools
step "format check" format_check
step "build (default: GCC, warnings as errors)" bash tools/build.sh default
step "tests (default)" run_tests default
step "build (asan: AddressSanitizer + UndefinedBehaviorSanitizer)" bash tools/build.sh asan
step "tests (asan)" run_tests asan
$long || exit 0

# --- the long tier ----------------------------------------------------------------------------
# On 8 cores or more the soak sample (four processes, the longest step there) runs beside the
# rest; on fewer, every step runs alone.
bg_step "soak sample (asan: the bot through the menus, levels and arenas, every ad mode)" \
  bash tools/soak.sh --sample
kills=$((cores * 15))
((kills < 100)) && kills=100
((kills > 200)) && kills=200
step "kill at every write ($kills SIGKILLs, restart, check the record)" \
  python3 tests/reliability/kill_at_write.py --glint build/default/app/glint --kills "$kills"
step "build (clang: warnings as errors, sanitizers, fuzz targets)" bash tools/build.sh clang
# The compiler of the browser and of phones: what it does differently (the order it takes a
# call's arguments in, for one) shows in the same tests.
step "tests (clang)" run_tests clang
step "fuzz (every target side by side, the CI budget)" bash tools/fuzz.sh --ci
# A CI clone is thrown away after the run: trees no later step reads go as soon as they are done,
# so that the run fits a smaller disk.
in_ci() { [[ -n "${CI:-}" && "${CI}" != false && "${CI}" != 0 ]]; }
if in_ci; then rm -rf build/clang; fi
step "build and tests (tsan: ThreadSanitizer)" bash tools/tsan.sh
if in_ci; then rm -rf build/tsan; fi
step "web build and browser tests" bash tools/web-test.sh
step "the same run on the desktop and in the browser" bash tools/same-run.sh
wait_bg
