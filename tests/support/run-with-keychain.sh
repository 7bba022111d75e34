#!/bin/sh
# Runs a test on a D-Bus session of its own with an unlocked keychain, as a desktop session has one: the
# Secret Service of gnome-keyring, its keyring made under the test's XDG_DATA_HOME with a password of
# the test's own. Nothing of the user's session or keyrings is touched.
set -eu
exec dbus-run-session -- sh -c '
    printf "vectris-test-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec "$@"' sh "$@"
