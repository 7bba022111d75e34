#!/usr/bin/env bash
# Reads the list check's exports back with LibreOffice, a reader the program has no part in: a tool of
# the test build writes a sample table as XLSX and as CSV, LibreOffice (headless) converts both to CSV,
# the CSV read as its import dialog splits by default (";", "," and tab), and every cell must be the one
# the program meant. Installs LibreOffice Calc when missing; runs as root on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
if ! command -v soffice >/dev/null; then
    echo "Installing: libreoffice-calc-nogui"
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends libreoffice-calc-nogui >/dev/null
fi
scripts/install-deps.sh
scripts/build.sh
build_dir=${BUILD_DIR:-build}

work=$(mktemp -d /tmp/vectris-exports.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$build_dir/tests/listcheck/list_export_sample" "$work"

# LibreOffice wants a profile it can write, also as root; this one is thrown away with the folder.
export HOME="$work"
convert() { # input, output folder, extra options
    local input=$1 outdir=$2
    shift 2
    timeout 300 soffice --headless --norestore --nologo "-env:UserInstallation=file://$work/profile" "$@" \
        --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" --outdir "$outdir" "$input" \
        </dev/null >"$work/soffice.log" 2>&1 || { cat "$work/soffice.log"; exit 1; }
}
convert "$work/sample.xlsx" "$work/from-xlsx"
# Every column as text, so that LibreOffice shows each field as it stands in the file.
columns=$(seq -s / 1 11 | sed 's#\([0-9]\+\)#\1/2#g')
convert "$work/sample.csv" "$work/from-csv" "--infilter=Text - txt - csv (StarCalc):59/44/9,34,76,1,$columns"

python3 - "$work" <<'PYTHON'
import csv, json, sys

work = sys.argv[1]
expected = json.load(open(f"{work}/expected.json", encoding="utf-8"))

def rows(path):
    with open(path, encoding="utf-8-sig", newline="") as file:
        result = [row for row in csv.reader(file)]
    while result and not any(result[-1]):
        result.pop()
    for row in result:
        while row and row[-1] == "":
            row.pop()
    return result

failed = False
for kind in ("xlsx", "csv"):
    want = [[cell for cell in row] for row in expected[kind]]
    for row in want:
        while row and row[-1] == "":
            row.pop()
    got = rows(f"{work}/from-{kind}/sample.csv")
    if got != want:
        failed = True
        print(f"sample.{kind} as LibreOffice reads it differs:")
        for number in range(max(len(got), len(want))):
            g = got[number] if number < len(got) else None
            w = want[number] if number < len(want) else None
            if g != w:
                print(f"  row {number + 1}: read  {g}\n  row {number + 1}: meant {w}")
    else:
        print(f"sample.{kind}: {len(got)} rows read back as written")
sys.exit(1 if failed else 0)
PYTHON
