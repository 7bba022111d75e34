#!/usr/bin/env bash
# Checks the AppStream metainfo file: appstreamcli's validation (strict, without network), that every
# screenshot it names is a picture in docs/, and, when build/ has a build, the installed tree (metainfo,
# desktop entry and icon as a software centre finds them).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v appstreamcli >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends appstream >/dev/null
fi

metainfo=(packaging/*.metainfo.xml)
appstreamcli validate --no-net --strict "${metainfo[@]}"

missing=0
for image in $(grep -o '<image>[^<]*</image>' "${metainfo[@]}" | sed 's|.*/\([^/<]*\)</image>|\1|'); do
    if [ ! -f "docs/$image" ]; then
        echo "screenshot $image is not in docs/" >&2
        missing=1
    fi
done
[ "$missing" -eq 0 ]

build_dir=${BUILD_DIR:-build}
if [ -f "$build_dir/cmake_install.cmake" ]; then
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >/dev/null
    appstreamcli validate-tree --no-net --strict "$stage/usr"
fi
