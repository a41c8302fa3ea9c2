#!/usr/bin/env bash
# The same run on the desktop and in the browser's WebAssembly: plays a few scenes headless
# with the bot, seed 7, in both builds' glint_state_check (the browser's under node) and
# compares their state dumps. Floating-point results may differ in their last bits; anything
# else (an object, a text, a stored value, a position off by more than a millimetre) fails.
#   tools/same-run.sh [SECONDS]     (default 120; needs the default and the web builds)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-120}"
desktop=build/default/glint_state_check
web=build/web/glint_state_check.js
for f in "$desktop" "$web"; do
  [[ -e $f ]] || { echo "same-run: $f is missing (build the default and web presets)" >&2; exit 2; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for scene in "Level 1" "Level 100" "Catch 1" "Collect Diamonds 1"; do
  args=(--scene "$scene" --autoplay --seed 7 --seconds "$seconds" --network local)
  (cd "$work" && "$OLDPWD/$desktop" "${args[@]}" --dump-state desktop.json)
  (cd "$work" && node --no-experimental-fetch "$OLDPWD/$web" "${args[@]}" --dump-state web.json)
  python3 - "$scene" "$work/desktop.json" "$work/web.json" <<'PY' || status=1
import json, sys
scene, a, b = sys.argv[1], json.load(open(sys.argv[2])), json.load(open(sys.argv[3]))
found, worst = [], 0.0
def walk(x, y, path):
    global worst
    if isinstance(x, dict) and isinstance(y, dict) and x.keys() == y.keys():
        for k in x: walk(x[k], y[k], path + "/" + k)
    elif isinstance(x, list) and isinstance(y, list) and len(x) == len(y):
        for i, (p, q) in enumerate(zip(x, y)): walk(p, q, "%s[%d]" % (path, i))
    elif all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in (x, y)):
        if x != y:
            worst = max(worst, abs(x - y))
            if abs(x - y) > 1e-3: found.append("%s: %r vs %r" % (path, x, y))
    elif x != y:
        found.append("%s: %r vs %r" % (path, x, y))
walk(a, b, "")
verdict = "differs" if found else "the same" if worst == 0 else "the same but for float rounding"
print("%s: %s; largest numeric difference %g" % (scene, verdict, worst))
for line in found[:20]: print("  " + line)
sys.exit(1 if found else 0)
PY
done
exit $status
