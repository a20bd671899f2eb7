#!/usr/bin/env bash
# Builds the program and its tests, then runs every test with CTest (the window tests run offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLIPHARBOR_TESTS=ON
cmake --build build
cd build
ctest --output-on-failure --timeout 900
