#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program's main job on a bundled example.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/bootstrap
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja ${EMBERLANE_CMAKE_ARGS:-}
cmake --build "$build"
# Programs land in the build's bin folder, beside the test programs.
if [ -x "$build/bin/emberlane" ]; then
  exec "$build/bin/emberlane" "$@"
fi
echo "The emberlane program is not built yet: the libraries and their tests are (run ./test.sh)."
