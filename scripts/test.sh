#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root), builds everything and runs the whole test suite on a
# virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd "${BUILD_DIR:-build}"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2
