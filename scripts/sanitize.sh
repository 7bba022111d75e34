#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (-DVECTRIS_SANITIZE=ON) into
# build-asan/ and runs the whole test suite there on a virtual display. A sanitizer report fails the
# test that made it. Extra arguments go to ctest (for example -R tst_namesearch).
#
# Leaks of libraries' own process-wide state (Qt, its web engine, fontconfig and the like) are
# suppressed by tests/sanitizers/lsan.supp; nothing of ours may be listed there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build-asan} scripts/build.sh -DVECTRIS_SANITIZE=ON
cd "${BUILD_DIR:-build-asan}"

# new_delete_type_mismatch=0: Chromium's browser side, which Qt WebEngine runs in our process, frees
# one of its objects through a pointer of another size when a page closes, and ASan cannot limit the
# check to one library. Our code's way to the same fault, deleting through a base class without a
# virtual destructor, is a compiler warning (-Wdelete-non-virtual-dtor, part of -Wall).
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:new_delete_type_mismatch=0:strict_init_order=1:check_initialization_order=1:print_summary=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:print_summary=1:suppressions=$root/tests/sanitizers/ubsan.supp"
run_ctest() { xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure "$@"; }

status=0
run_ctest -j2 "$@" || status=$?
[ "$status" -eq 0 ] && exit 0

# LeakSanitizer stops every thread with a tracer at exit; now and then the tracer itself crashes on
# one of the web engine's threads that is ending at that moment ("Tracer caught signal 11"), and the
# test fails without any report. Only when that is the sole kind of failure in the run are the failed
# tests run once more; a sanitizer report, a failed check or a crash of ours fails the step at once.
log=Testing/Temporary/LastTest.log
if grep -q 'LeakSanitizer has encountered a fatal error' "$log" &&
    ! grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:|^FAIL!|Received signal|\*\*\*Timeout' "$log"; then
    echo "LeakSanitizer's tracer crashed at exit; running the failed tests once more"
    run_ctest --rerun-failed
else
    exit "$status"
fi
