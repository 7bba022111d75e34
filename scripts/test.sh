#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root), builds everything and runs the whole test suite on a
# virtual display, with a PostgreSQL server of its own for the watch list's tests (stopped afterwards,
# whatever the outcome).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
eval "$(scripts/postgres.sh start)"
trap 'scripts/postgres.sh stop' EXIT
cd "${BUILD_DIR:-build}"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2
