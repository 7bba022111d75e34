#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its tools need. Quiet when all are present.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev qt6-webengine-dev qt6-svg-dev libgl-dev
    libcurl4-openssl-dev libssl-dev openssl ca-certificates zlib1g-dev nlohmann-json3-dev libquazip1-qt6-dev
    libbenchmark-dev time
    clang libclang-rt-14-dev
    xvfb xauth x11-utils imagemagick clang-format poppler-utils
    fonts-dejavu-core fonts-dejavu-extra fonts-noto-color-emoji qt6-translations-l10n
    dpkg-dev file appstream clang-tidy python3-openpyxl
    libqt6sql6-sqlite libqt6sql6-psql postgresql
    qtkeychain-qt6-dev gnome-keyring dbus-daemon
    python3-aiosmtpd
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
