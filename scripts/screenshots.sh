#!/usr/bin/env bash
# Takes the screenshots in docs/ on a virtual display: the program's window driven against the stand-in
# registers (invented entities) by build/tools/vectris-screenshots. Builds what it needs into build/.
# The user's guide's pictures (docs/guide/) are taken on a 1366 × 768 screen, the stand-in moved on to its
# second day between two checks of the watch list; the program compiles them in, so rebuild it after.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build_dir=${BUILD_DIR:-build}
mkdir -p "$build_dir"
log="$build_dir/last-build.log"
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >"$log" 2>&1 \
        || { cat "$log"; exit 1; }
fi
if ! cmake --build "$build_dir" -j"$(nproc)" --target vectris-screenshots >"$log" 2>&1; then
    cat "$log"
    exit 1
fi

if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu LC_ALL=C.UTF-8 LANG=C.UTF-8
shots_log="$build_dir/screenshots.log"
if ! xvfb-run -a -s "-screen 0 1280x1024x24" "$build_dir/tools/vectris-screenshots" docs >"$shots_log" 2>&1; then
    cat "$shots_log"
    exit 1
fi
# The window on a 1366 × 768 laptop screen at 125 %: it fits, and the record scrolls.
if ! QT_SCALE_FACTOR=1.25 xvfb-run -a -s "-screen 0 1366x768x24" "$build_dir/tools/vectris-screenshots" \
    --small-screen docs/small-screen.png >>"$shots_log" 2>&1; then
    cat "$shots_log"
    exit 1
fi
# The guide's pictures, as an accountant's laptop shows the windows.
if ! xvfb-run -a -s "-screen 0 1366x768x24" "$build_dir/tools/vectris-screenshots" --guide docs/guide \
    >>"$shots_log" 2>&1; then
    cat "$shots_log"
    exit 1
fi
grep '^wrote ' "$shots_log"
