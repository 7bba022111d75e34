#!/usr/bin/env bash
# Builds the Debian package in build/ with cpack, installs it with apt-get (as root) and starts the
# installed /usr/bin/vectris once on a virtual display, checking that its window appears and that it
# finds its browser engine and opens the watch list's database after its first paint.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# xwininfo, to find the window on the virtual display.
if ! command -v xwininfo >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends x11-utils >/dev/null
fi
scripts/build.sh

build_dir=$(cd "${BUILD_DIR:-build}" && pwd)
rm -f "$build_dir"/vectris_*.deb
if ! (cd "$build_dir" && cpack -G DEB >cpack.log 2>&1); then
    cat "$build_dir/cpack.log"
    exit 1
fi
deb=$(ls "$build_dir"/vectris_*.deb)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$deb" >"$build_dir/apt.log" 2>&1 \
    || { cat "$build_dir/apt.log"; exit 1; }
echo "installed $(dpkg-query -W -f='${Package} ${Version}' vectris) from $(basename "$deb")"
# The browser engine is a module that the program loads once its window is shown.
dpkg -L vectris | grep -q '/vectris/libvectris_webengine.so$' \
    || { echo "the package holds no browser engine module" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
export run_log="$build_dir/package-run.log"
# A home of its own, so that the watch list's file is made anew and the user's is never touched.
test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
export HOME=$test_home
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
# Inside the virtual display: start the program, wait for its window by title, then end it.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    /usr/bin/vectris >"$run_log" 2>&1 &
    program=$!
    for _ in $(seq 60); do
        sleep 0.5
        if ! kill -0 "$program" 2>/dev/null; then
            echo "vectris ended early:" >&2
            cat "$run_log" >&2
            exit 1
        fi
        if xwininfo -root -tree | grep -q "Вектрис Беларусь"; then
            sleep 2
            if grep -q "web engine module could not be loaded" "$run_log"; then
                cat "$run_log" >&2
                kill "$program"
                exit 1
            fi
            if ! ls "$XDG_DATA_HOME"/Vectris/watch-list.sqlite >/dev/null 2>&1; then
                echo "the watch list opened no database in $XDG_DATA_HOME/Vectris:" >&2
                cat "$run_log" >&2
                kill "$program"
                exit 1
            fi
            if kill -0 "$program" 2>/dev/null; then
                echo "window \"Вектрис Беларусь\" appeared, the watch list opened its database; the program runs"
                kill "$program"
                wait "$program" 2>/dev/null || true
                exit 0
            fi
        fi
    done
    echo "no window \"Вектрис Беларусь\" within 30 seconds" >&2
    kill "$program" 2>/dev/null || true
    exit 1
'
