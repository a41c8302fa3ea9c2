#!/usr/bin/env bash
# Glint's tests in two tiers, from one entry point. Installs what is missing first.
#
#   tools/test.sh          the normal tier, what a change must not break: the format check, then
#                          the default build (GCC, warnings as errors) and every test in it, then
#                          the AddressSanitizer + UndefinedBehaviorSanitizer build and every test
#                          in it. Tests run side by side, one a core.
#   tools/test.sh --long   the normal tier, then the long checks: the kill-at-every-write harness,
#                          the clang build (warnings as errors, the sanitizers, the fuzz targets),
#                          the fuzz budget, ThreadSanitizer over the code that shares state
#                          between threads, the soak sample in the sanitizer build, and the
#                          browser build with its tests in headless chromium. CI runs this.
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
summary() {
  local code=$?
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

step "install what is missing" bash tools/install-deps.sh --with-test-tools
step "format check" format_check
step "build (default: GCC, warnings as errors)" bash tools/build.sh default
step "tests (default)" run_tests default
step "build (asan: AddressSanitizer + UndefinedBehaviorSanitizer)" bash tools/build.sh asan
step "tests (asan)" run_tests asan
$long || exit 0

# --- the long tier ----------------------------------------------------------------------------
kills=$((cores * 15))
((kills < 100)) && kills=100
((kills > 200)) && kills=200
step "kill at every write ($kills SIGKILLs, restart, check the record)" \
  python3 tests/reliability/kill_at_write.py --glint build/default/app/glint --kills "$kills"
step "build (clang: warnings as errors, sanitizers, fuzz targets)" bash tools/build.sh clang
step "fuzz (every target side by side, the CI budget)" bash tools/fuzz.sh --ci
step "build and tests (tsan: ThreadSanitizer)" bash tools/tsan.sh
step "soak sample (asan: the bot through the menus, levels and arenas, every ad mode)" \
  bash tools/soak.sh --sample
step "web build and browser tests" bash tools/web-test.sh
