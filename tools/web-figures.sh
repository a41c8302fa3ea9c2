#!/usr/bin/env bash
# Prints the browser build's figures next to the desktop build's, in one run: download size,
# page open to first drawn frame, and frames per second of a scene in headless chromium with
# software WebGL2 against the desktop binary in a window under Xvfb (Mesa's software OpenGL);
# then the phone figures (tests/web/phone.mjs): bytes sent and first frame on an emulated
# phone, cold and on a second visit, and the frame rate at a device pixel ratio of 2.625.
#   tools/web-figures.sh [SCENE] [SECONDS]      (default: Sandbox, 10)
set -euo pipefail
cd "$(dirname "$0")/.."
scene="${1:-Sandbox}"
seconds="${2:-10}"
bash tools/web-build.sh >/dev/null
bash tools/install-deps.sh --with-test-tools >/dev/null
bash tools/build.sh default >/dev/null
query="?scene=$(printf '%s' "$scene" | sed 's/ /%20/g')&seed=7"
extra=()
if grep -q -- '--autoplay' app/options.cpp 2>/dev/null; then query="$query&autoplay=1"; extra+=(--autoplay); fi

echo "== browser ($query, 960 x 540)"
(cd tests/web && node figures.mjs --query "$query" --seconds "$seconds")

echo "== desktop (window under Xvfb, 960 x 540)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
/usr/bin/time -f '%U %S' -o "$out/time" xvfb-run -a -s "-screen 0 1280x720x24" \
  build/default/app/glint --scene "$scene" --seed 7 "${extra[@]}" --seconds "$seconds" \
  --width 960 --height 540 --data-dir "$out/data" --dump-state "$out/state.json" >/dev/null 2>&1
python3 - "$out/state.json" "$out/time" "$seconds" <<'PY'
import json, sys
state = json.load(open(sys.argv[1]))
user, system = map(float, open(sys.argv[2]).read().split()[-2:])
frames, seconds = state["frames"], float(sys.argv[3])
print(f"desktop fps: {frames / seconds:.1f} ({frames} frames in {seconds:.0f} s); "
      f"CPU {1000 * (user + system) / frames:.2f} ms a frame (the X server's share not counted)")
PY

echo "== phone (emulated fast 4G and a 4x slower CPU; frame rate at pixel ratio 2.625)"
(cd tests/web && node phone.mjs)
