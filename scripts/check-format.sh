#!/usr/bin/env bash
# Checks that every tracked .cpp and .h file is laid out as .clang-format says; lists the files that are
# not and exits non-zero. Changes nothing: `clang-format -i FILE` applies the layout.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-format >/dev/null
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
failed=()
for file in "${files[@]}"; do
    if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
        failed+=("$file")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    printf 'not formatted: %s\n' "${failed[@]}"
    echo "${#failed[@]} of ${#files[@]} files need clang-format"
    exit 1
fi
