#!/usr/bin/env bash
# The engine and processor tests under AddressSanitizer with UndefinedBehaviorSanitizer, and the
# concurrency tests (message thread, host thread and audio thread at once) under ThreadSanitizer,
# each in a build folder of its own. Only the test executables are built, not the plug-in formats.
# Any sanitizer report fails its test. Called by CI after tools/dev.sh has installed the packages.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

configure() { # folder, sanitizer flags
    local flags="$2 -fno-omit-frame-pointer -g1"
    cmake -S "$here" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
        -DCMAKE_C_FLAGS_RELEASE=-O1 -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$2" -DCMAKE_SHARED_LINKER_FLAGS="$2" -DCMAKE_MODULE_LINKER_FLAGS="$2" >/dev/null
}

# The framework's number readers overflow signed integers on absurdly long digit strings; that
# report alone is recoverable and suppressed (see fuzz/ubsan.supp), every other one stops the test.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$here/fuzz/ubsan.supp"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

asan="$here/build-asan"
start=$SECONDS
configure "$asan" "-fsanitize=address,undefined -fno-sanitize-recover=all -fsanitize-recover=signed-integer-overflow"
engine_tests=$(cd "$here/tests/engine" && ls -1 *Test.cpp | sed 's/^/engine_/; s/\.cpp$//')
# shellcheck disable=SC2086
cmake --build "$asan" --parallel "$jobs" --target processor_tests $engine_tests
(cd "$asan" && ctest --output-on-failure --parallel "$jobs" -R '^(engine_|[A-Z][A-Za-z0-9]*\.)')
echo "AddressSanitizer and UndefinedBehaviorSanitizer: $((SECONDS - start)) s"

tsan="$here/build-tsan"
start=$SECONDS
configure "$tsan" "-fsanitize=thread"
cmake --build "$tsan" --parallel "$jobs" --target concurrency_tests
(cd "$tsan" && ctest --output-on-failure --parallel "$jobs" -R '^Concurrency\.')
echo "ThreadSanitizer: $((SECONDS - start)) s"
