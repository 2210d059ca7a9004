#!/usr/bin/env bash
# The tests again under the sanitizers, built with clang in build folders of their own, with the
# framework's assertions checked (a jassert that fires fails its test):
#   build-asan: the engine, processor, panel and editor tests under AddressSanitizer and
#               UndefinedBehaviorSanitizer, float-cast-overflow and float-divide-by-zero included
#               (a NaN or an out-of-range float converted to an integer is caught here);
#   build-tsan: the concurrency tests (message thread, host thread and audio thread at once) under
#               ThreadSanitizer.
# Only the test executables are built, not the plug-in formats. Any sanitizer report fails its test.
# The instrumented framework is the long part of the build; the compiler cache keeps it between
# runs and between clones (paths are taken relative to the source folder). Called by CI after
# tools/dev.sh has installed the packages.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
export CCACHE_BASEDIR="$here"
# The build folder's own path appears only as the debug information's compile folder, which the
# sanitizers' reports do not use, so the cache need not compare it.
export CCACHE_NOHASHDIR=1
export CC=clang CXX=clang++

configure() { # folder, sanitizer flags
    local flags="$2 -fno-omit-frame-pointer -gline-tables-only"
    cmake -S "$here" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVEX_ASSERTIONS=ON \
        -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DCMAKE_C_FLAGS_RELEASE=-O1 \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$2" -DCMAKE_SHARED_LINKER_FLAGS="$2" -DCMAKE_MODULE_LINKER_FLAGS="$2" >/dev/null
}

# The framework's number readers overflow signed integers on absurdly long digit strings; that
# report alone is recoverable and suppressed (see fuzz/ubsan.supp), every other one stops the test.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$here/fuzz/ubsan.supp"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

asan="$here/build-asan"
start=$SECONDS
configure "$asan" "-fsanitize=address,undefined,float-cast-overflow,float-divide-by-zero -fno-sanitize-recover=all -fsanitize-recover=signed-integer-overflow"
engine_tests=$(cd "$here/tests/engine" && ls -1 *Test.cpp | sed 's/^/engine_/; s/\.cpp$//')
# shellcheck disable=SC2086
cmake --build "$asan" --parallel "$jobs" --target processor_tests panel_tests editor_tests $engine_tests
# Every gtest case of those executables (ctest names them Suite.Case, the engine's engine_*).
# (The check that the AVX2 objects share no code with the rest holds for the optimised build only.)
(cd "$asan" && ctest --output-on-failure --parallel "$jobs" -R '^(engine_|[A-Z][A-Za-z0-9_/]*\.)' -E '^engine_wide_lanes_object$')
echo "AddressSanitizer and UndefinedBehaviorSanitizer: $((SECONDS - start)) s"

tsan="$here/build-tsan"
start=$SECONDS
configure "$tsan" "-fsanitize=thread"
cmake --build "$tsan" --parallel "$jobs" --target concurrency_tests
(cd "$tsan" && ctest --output-on-failure --parallel "$jobs" -R '^Concurrency\.')
echo "ThreadSanitizer: $((SECONDS - start)) s"
