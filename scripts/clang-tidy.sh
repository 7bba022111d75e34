#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the program's and the platform's sources, using
# the compile commands of build/ (or BUILD_DIR), one file per process, as many at once as there are
# cores. Prints every finding and exits non-zero when there is one; also prints how long it took.
# Extra arguments name the files to check instead of all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-tidy >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-tidy >/dev/null
fi
build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/compile_commands.json" ]; then
    scripts/build.sh
fi

if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files -- 'app/*.cpp' 'requests/*.cpp' 'taxpayer/*.cpp' 'search/*.cpp' \
        'platform/*.cpp' 'listcheck/*.cpp' 'dossier/*.cpp' 'report/*.cpp' 'registers/*.cpp' 'identity/*.cpp' \
        'lists/*.cpp' 'storage/*.cpp' 'watchstore/*.cpp' 'watchlist/*.cpp' 'monitor/*.cpp')
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
start=$(date +%s)
status=0
printf '%s\n' "${files[@]}" \
    | xargs -P "$(nproc)" -n 1 clang-tidy -p "$build_dir" --quiet --warnings-as-errors='*' >"$log" 2>&1 \
    || status=$?
# clang-tidy counts the warnings it hid in system headers; only the findings matter.
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^[0-9]+ warnings? treated as errors?$' \
    "$log" || true
echo "clang-tidy: ${#files[@]} files in $(($(date +%s) - start)) s on $(nproc) cores"
exit "$status"
