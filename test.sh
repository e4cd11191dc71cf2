#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test. Exit status: the tests'.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/bootstrap
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja ${EMBERLANE_CMAKE_ARGS:-}
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
