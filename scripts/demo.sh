#!/usr/bin/env bash
# Starts the program against the stand-in registers on 127.0.0.1:8765, with invented entities, so that it
# can be tried without the real services. Builds a demo configuration in build-demo/ first; a second run
# only starts it. Extra arguments go to the stand-in, e.g. --delay-ms 1500 to answer slowly.
#   numbers: 191000011 191000029 191000037 191000045 191000053 191000061; 199999999 is not found
#   names:   Ромашка (all five status colours), Василёк; Ошибка answers an error page, Сбой status 500
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build_dir=build-demo
port=8765
mkdir -p "$build_dir"
log="$build_dir/last-build.log"
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVECTRIS_BUILD_TESTS=ON -DVECTRIS_BUILD_BENCHMARKS=OFF \
        -DVECTRIS_TAX_PORTAL_BASE=http://127.0.0.1:$port \
        -DVECTRIS_STATE_REGISTER_BASE=http://127.0.0.1:$port >"$log" 2>&1 || { cat "$log"; exit 1; }
fi
if ! cmake --build "$build_dir" -j"$(nproc)" --target vectris vectris-standin >"$log" 2>&1; then
    cat "$log"
    exit 1
fi

"$build_dir/tools/vectris-standin" "$port" "$@" >"$build_dir/standin.log" 2>&1 &
standin=$!
trap 'kill "$standin" 2>/dev/null || true; wait "$standin" 2>/dev/null || true' EXIT
# The stand-in prints its address once it listens; it ends at once when the port is taken.
for _ in $(seq 50); do
    if grep -q '^http://' "$build_dir/standin.log"; then break; fi
    if ! kill -0 "$standin" 2>/dev/null; then
        cat "$build_dir/standin.log" >&2
        exit 1
    fi
    sleep 0.1
done

# The web engine will not start its sandbox as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
"$build_dir/vectris"
