#!/bin/sh
# Runs a test on an X server of its own. The clipboard belongs to the X server, so tests that share one
# (ctest runs the whole suite under one xvfb-run) take it from each other when they run side by side: a
# copy is refused ("Cannot set X11 selection owner") or another test's text is read back. Xvfb picks a
# free display number itself (-displayfd), so any number of these may start at the same moment.
# VECTRIS_TEST_SCREEN sets the screen ("1366x768x24"); VECTRIS_TEST_WORKAREA ("0,0,1366,728") stands in
# for a window manager's panel: the area it leaves, as a window manager tells it (_NET_WORKAREA).
set -eu
number_file=$(mktemp)
# A server that resets when its last client leaves would forget the work area set below.
Xvfb -displayfd 3 -screen 0 "${VECTRIS_TEST_SCREEN:-1280x1024x24}" -nolisten tcp ${VECTRIS_TEST_WORKAREA:+-noreset} 3>"$number_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$number_file"' EXIT
tries=0
while [ ! -s "$number_file" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 300 ]; then
        echo "run-on-own-display: Xvfb did not start" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done
export DISPLAY=:$(cat "$number_file")
if [ -n "${VECTRIS_TEST_WORKAREA:-}" ]; then
    xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED _NET_WORKAREA
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$VECTRIS_TEST_WORKAREA"
fi
"$@"
