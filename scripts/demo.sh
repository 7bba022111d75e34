#!/usr/bin/env bash
# Starts the program against the stand-in registers on 127.0.0.1:8765, with invented entities, so that it
# can be tried without the real services. Builds a demo configuration in build-demo/ first; a second run
# only starts it. Extra arguments go to the stand-in, e.g. --delay-ms 1500 to answer slowly. With --tls
# the stand-in answers over https with a demo certificate sent without its intermediate, which the
# program fetches from the plain stand-in on port 8764; that demo build (build-demo-tls/) trusts the
# demo root in place of the system's store. The web views do not trust it and show their error page.
# With --day 2 the stand-in answers as on the demo's second day: 191000069 has gone into liquidation,
# 191000015 has moved and 290000014 has been renamed, in both registers, so that a watch list checked
# on day 1 shows "Что изменилось" (curl http://127.0.0.1:8765/standin/day/2 moves a running one on).
#   numbers: 191000015 191000028 191000030 191000043 191000056 191000069; 199999999 is not found
#   licences: 191000015 and 191000043 hold some, the licence register fails for 191000056
#   names:   Ромашка (all five status colors), Василёк; Ошибка answers an error page, Сбой status 500
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build_dir=build-demo
port=8765
scheme=http
standin_args=()
demo_settings=()
for argument in "$@"; do
    if [ "$argument" = --tls ]; then scheme=https; else standin_args+=("$argument"); fi
done
if [ "$scheme" = https ]; then
    build_dir=build-demo-tls
    pki="$PWD/$build_dir/pki"
    if [ ! -f "$pki/root.pem" ]; then
        tests/support/pki/make-test-pki.sh "$pki" "http://127.0.0.1:$((port - 1))"
    fi
    standin_args+=(--tls "$pki")
    demo_settings+=(-DVECTRIS_DEMO_TRUSTED_ROOTS="$pki/root.pem")
fi
mkdir -p "$build_dir"
log="$build_dir/last-build.log"
# A demo configured before the further sources had base addresses is configured again.
if [ ! -f "$build_dir/build.ninja" ] \
    || ! grep -q "^VECTRIS_LICENCE_BASE:STRING=$scheme://127.0.0.1:$port\$" "$build_dir/CMakeCache.txt"; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVECTRIS_BUILD_TESTS=ON -DVECTRIS_BUILD_BENCHMARKS=OFF \
        -DVECTRIS_TAX_PORTAL_BASE=$scheme://127.0.0.1:$port \
        -DVECTRIS_STATE_REGISTER_BASE=$scheme://127.0.0.1:$port \
        -DVECTRIS_PROCUREMENT_BASE=$scheme://127.0.0.1:$port \
        -DVECTRIS_LICENCE_BASE=$scheme://127.0.0.1:$port "${demo_settings[@]}" >"$log" 2>&1 \
        || { cat "$log"; exit 1; }
fi
if ! cmake --build "$build_dir" -j"$(nproc)" --target vectris vectris-standin >"$log" 2>&1; then
    cat "$log"
    exit 1
fi

"$build_dir/tools/vectris-standin" "$port" "${standin_args[@]}" >"$build_dir/standin.log" 2>&1 &
standin=$!
trap 'kill "$standin" 2>/dev/null || true; wait "$standin" 2>/dev/null || true' EXIT
# The stand-in prints its address once it listens; it ends at once when the port is taken.
for _ in $(seq 50); do
    if grep -q '^https\?://' "$build_dir/standin.log"; then break; fi
    if ! kill -0 "$standin" 2>/dev/null; then
        cat "$build_dir/standin.log" >&2
        exit 1
    fi
    sleep 0.1
done

# The web engine will not start its sandbox as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
"$build_dir/vectris"
