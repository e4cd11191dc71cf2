#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program's main job on a bundled example.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/bootstrap
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja ${EMBERLANE_CMAKE_ARGS:-}
cmake --build "$build"
if [ -x "$build/app/emberlane" ]; then
  exec "$build/app/emberlane" "$@"
fi
echo "The emberlane program is not built yet: the libraries and their tests are (run ./test.sh)."
