#!/usr/bin/env bash
# Builds the fuzzers (libFuzzer, clang, AddressSanitizer and UndefinedBehaviorSanitizer) into build-fuzz/
# and runs each for the given number of seconds, 30 by default, from its seeds in fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh [seconds] [target ...]      targets: request_address body_to_text taxpayer_extraction
#                                                         json_answer ca_issuers list_reader partner_reader
#                                                         barred_supplier_reader licence_reader journal_day
#                                                         (all by default)
#
# What a run finds stays in build-fuzz/: new inputs in corpus/<target>/, an input that failed in
# artifacts/<target>/. A failure is reported at the end and makes the script fail; keep its input as a
# regression in fuzz/regressions/<target>/ once the code is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(request_address body_to_text taxpayer_extraction json_answer ca_issuers list_reader partner_reader
        barred_supplier_reader licence_reader journal_day)
fi

scripts/install-deps.sh
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
mkdir -p "$build_dir"
log="$build_dir/last-build.log"
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S fuzz -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >"$log"
fi
if ! cmake --build "$build_dir" -j"$(nproc)" >"$log" 2>&1; then
    cat "$log"
    exit 1
fi

failed=()
for target in "${targets[@]}"; do
    corpus="$build_dir/corpus/$target"
    artifacts="$build_dir/artifacts/$target/"
    run_log="$build_dir/fuzz_$target.log"
    mkdir -p "$corpus" "$artifacts"
    # New inputs go to the first folder; the committed seeds are only read.
    status=ok
    if ! "$build_dir/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "fuzz/corpus/$target" >"$run_log" 2>&1; then
        status=FAILED
        failed+=("$target")
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run_log" | tail -1)
    echo "fuzz_$target: ${runs:-?} executions in ${seconds} s, corpus $(find "$corpus" -type f | wc -l) inputs: $status"
done

if [ ${#failed[@]} -gt 0 ]; then
    for target in "${failed[@]}"; do
        echo "--- fuzz_$target ($build_dir/fuzz_$target.log)"
        grep -E 'ERROR|check failed|SUMMARY|Test unit written|^#[0-9]+ +(in|at) ' "$build_dir/fuzz_$target.log" | head -40
    done
    exit 1
fi
