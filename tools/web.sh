#!/usr/bin/env bash
# Installs what is missing, builds the game for the browser and serves it on this machine:
#   tools/web.sh                  serves on http://127.0.0.1:8080/
#   tools/web.sh --port 9000      another port
#   tools/web.sh --host 0.0.0.0   also to other machines of the network (a phone, say)
# Options of the game go in the address: http://127.0.0.1:8080/?scene=Sandbox&seed=7
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/web-build.sh
exec node tests/web/serve.mjs "$@"
