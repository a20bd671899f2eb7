#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLIPHARBOR_SANITIZE=ON -DCLIPHARBOR_TESTS=ON
cmake --build build-asan
cd build-asan
# Leaks are not reported: the platform's own libraries (fontconfig, the GUI plugins) keep caches for the
# life of the process, which would drown any finding of ours.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --output-on-failure --timeout 1800
