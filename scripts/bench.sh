#!/usr/bin/env bash
# Builds the benchmarks in Release into build-bench/ (or BENCH_DIR), runs them, measures the start-up
# against the floor of our stack and the peak memory of a 100 000-hit answer, and prints the summary
# with the ratios and which targets are met. Results stay in <build dir>/bench-results/.
#
#   scripts/bench.sh                      everything
#   BENCH_FILTER=pipeline scripts/bench.sh   only the benchmarks whose name matches (start-up and memory too)
#   BENCH_REPETITIONS=9 STARTUP_RUNS=9 scripts/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build_dir=${BENCH_DIR:-build-bench}
results="$build_dir/bench-results"
mkdir -p "$results"
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVECTRIS_BUILD_TESTS=OFF \
        -DVECTRIS_BUILD_BENCHMARKS=ON >"$results/configure.log"
fi
cmake --build "$build_dir" -j2 --target vectris_bench vectris_peak_memory vectris_startup_probe \
    vectris_startup_floor vectris_startup_widgets_floor vectris_bench_summary vectris_bench_watchlist >"$results/build.log" 2>&1 || { cat "$results/build.log"; exit 1; }
bin="$build_dir/bench"

export LC_ALL=C.UTF-8 LANG=C.UTF-8
# The web engine will not start its sandbox as root; the tests run it without the GPU as well.
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu

echo "== benchmarks ($(nproc) cores)"
"$bin/vectris_bench" --benchmark_filter="${BENCH_FILTER:-.}" \
    --benchmark_repetitions="${BENCH_REPETITIONS:-5}" --benchmark_display_aggregates_only=true \
    --benchmark_out="$results/benchmarks.json" --benchmark_out_format=json

echo "== the watch list's storage on SQLite (fills 10 000 entries x 50 checks first, a few minutes)"
"$bin/vectris_bench_watchlist" --benchmark_filter="${BENCH_FILTER:-.}" \
    --benchmark_repetitions="${BENCH_REPETITIONS:-5}" --benchmark_display_aggregates_only=true \
    --benchmark_out="$results/watchlist.json" --benchmark_out_format=json

echo "== peak memory of one 100 000-hit answer"
/usr/bin/time -v "$bin/vectris_peak_memory" 100000 >"$results/memory.json" 2>"$results/memory-time.txt"
cat "$results/memory.json"
grep -E "Maximum resident" "$results/memory-time.txt" || true

echo "== start-up: the program against a bare Qt Widgets window and one QWebEngineView"
runs=${STARTUP_RUNS:-5}
xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$bin" "$runs" "$results" <<'INNER'
set -euo pipefail
bin=$1 runs=$2 results=$3
declare -A shown page stall process
run_one() { # key program [page] -> appends to shown[key], page[key], stall[key], process[key]
    local key=$1 program=$2 t0 out value
    t0=$(date +%s%N)
    out=$(VECTRIS_PROBE_PAGE=${3:-0} /usr/bin/time -f "process_s=%e" -o "$results/time.tmp" "$program" 2>/dev/null || true)
    value=$(sed -n 's/^shown_at_ns=//p' <<<"$out"); shown[$key]+="${shown[$key]:+,}$(( (${value:-$t0} - t0) / 1000000 ))"
    value=$(sed -n 's/^page_loaded_at_ns=//p' <<<"$out")
    if [ -n "$value" ] && [ "$value" != 0 ]; then page[$key]+="${page[$key]:+,}$(( (value - t0) / 1000000 ))"; fi
    value=$(sed -n 's/^longest_stall_ms=//p' <<<"$out")
    if [ -n "$value" ]; then stall[$key]+="${stall[$key]:+,}$value"; fi
    process[$key]+="${process[$key]:+,}$(sed -n 's/^process_s=//p' "$results/time.tmp")"
}
round() {
    run_one program "$bin/vectris_startup_probe" 1
    run_one webview_floor "$bin/vectris_startup_floor" 1
    run_one widgets_floor "$bin/vectris_startup_widgets_floor"
}
# One warm-up round, so that all start from a warm file cache; its figures are dropped.
round
shown=() page=() stall=() process=()
for ((i = 0; i < runs; i++)); do round; done
{
    printf '{'
    sep=
    for key in program webview_floor widgets_floor; do
        printf '%s"%s": {"shown_ms": [%s], "page_ms": [%s], "stall_ms": [%s], "process_s": [%s]}' \
            "$sep" "$key" "${shown[$key]:-}" "${page[$key]:-}" "${stall[$key]:-}" "${process[$key]:-}"
        sep=", "
    done
    printf '}\n'
} >"$results/startup.json"
INNER
cat "$results/startup.json"

"$bin/vectris_bench_summary" "$results/benchmarks.json" "$results/memory.json" "$results/startup.json" \
    | tee "$results/summary.txt"
