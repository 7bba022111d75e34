#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as BUILD_DIR). Extra arguments go to CMake.
# Prints only warnings and errors; a build with nothing to do prints nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
mkdir -p "$build_dir"
log="$build_dir/last-build.log"
# ccache, where installed, makes a build in a second clone or folder cheap.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Paths inside the clone count as relative, so another clone's build finds the same entries.
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
if [ ! -f "$build_dir/build.ninja" ] || [ $# -gt 0 ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" "$@" >"$log"
fi
if ! cmake --build "$build_dir" -j"$(nproc)" >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
grep -E 'warning|error' "$log" || true
