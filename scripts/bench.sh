#!/usr/bin/env bash
# Builds the benchmarks in Release into build-bench/ (or BENCH_DIR), runs them, measures the start-up
# against the floor of our stack and the peak memory of a 100 000-hit answer, and prints the summary
# with the ratios and which targets are met. Results stay in <build dir>/bench-results/.
#
#   scripts/bench.sh                      everything
#   BENCH_FILTER=pipeline scripts/bench.sh   only the benchmarks whose name matches (start-up and memory too)
#   BENCH_REPETITIONS=5 STARTUP_RUNS=9 scripts/bench.sh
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
    vectris_startup_floor vectris_bench_summary >"$results/build.log" 2>&1 || { cat "$results/build.log"; exit 1; }
bin="$build_dir/bench"

export LC_ALL=C.UTF-8 LANG=C.UTF-8
# The web engine will not start its sandbox as root; the tests run it without the GPU as well.
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu

echo "== benchmarks ($(nproc) cores)"
"$bin/vectris_bench" --benchmark_filter="${BENCH_FILTER:-.}" \
    --benchmark_repetitions="${BENCH_REPETITIONS:-3}" --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/benchmarks.json" --benchmark_out_format=json

echo "== peak memory of one 100 000-hit answer"
/usr/bin/time -v "$bin/vectris_peak_memory" 100000 >"$results/memory.json" 2>"$results/memory-time.txt"
cat "$results/memory.json"
grep -E "Maximum resident" "$results/memory-time.txt" || true

echo "== start-up: the program against one QWebEngineView, each until its window is shown"
runs=${STARTUP_RUNS:-5}
xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$bin" "$runs" "$results" <<'INNER'
set -euo pipefail
bin=$1 runs=$2 results=$3
program=() floor=() program_s=() floor_s=()
run_one() { # program -> sets REPLY_MS REPLY_S
    local t0 t_end line shown
    t0=$(date +%s%N)
    line=$(/usr/bin/time -f "process_s=%e" -o "$results/time.tmp" "$1" 2>/dev/null | sed -n 's/^shown_at_ns=//p')
    shown=${line:-0}
    REPLY_MS=$(( (shown - t0) / 1000000 ))
    REPLY_S=$(sed -n 's/^process_s=//p' "$results/time.tmp")
}
# One warm-up of each, so that both start from a warm file cache.
run_one "$bin/vectris_startup_probe"; run_one "$bin/vectris_startup_floor"
for ((i = 0; i < runs; i++)); do
    run_one "$bin/vectris_startup_probe"; program+=("$REPLY_MS"); program_s+=("$REPLY_S")
    run_one "$bin/vectris_startup_floor"; floor+=("$REPLY_MS"); floor_s+=("$REPLY_S")
done
join() { local IFS=,; echo "$*"; }
printf '{"program_shown_ms": [%s], "floor_shown_ms": [%s], "program_process_s": [%s], "floor_process_s": [%s]}\n' \
    "$(join "${program[@]}")" "$(join "${floor[@]}")" "$(join "${program_s[@]}")" "$(join "${floor_s[@]}")" \
    >"$results/startup.json"
INNER
cat "$results/startup.json"

"$bin/vectris_bench_summary" "$results/benchmarks.json" "$results/memory.json" "$results/startup.json" \
    | tee "$results/summary.txt"
