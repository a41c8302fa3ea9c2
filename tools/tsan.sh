#!/usr/bin/env bash
# ThreadSanitizer: builds the `tsan` preset (the tests of the code that shares state between
# threads: the store's writer thread, the ad providers' threads and the main-loop queue, the
# audio callback, and the app that starts them) and runs those tests. Any report fails the run:
# the sanitizer stops the process at its first report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh tsan
ctest --preset tsan --parallel "${GLINT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
