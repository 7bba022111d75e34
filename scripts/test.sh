#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root), builds everything and runs the whole test suite on a
# virtual display, with a PostgreSQL server of its own for the watch list's tests (stopped afterwards,
# whatever the outcome).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
# Assigned first, so that a server that does not start stops the script.
postgres_env=$(scripts/postgres.sh start)
eval "$postgres_env"
trap 'scripts/postgres.sh stop' EXIT
# In a subshell, so that the trap still finds the script from the clone's root.
(cd "${BUILD_DIR:-build}" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2)
