#!/usr/bin/env bash
# ./fuzz.sh TARGET [SECONDS] [libFuzzer options...]
# Builds the fuzz target TARGET (see fuzz/CMakeLists.txt) with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer in its own build folder (FUZZ_BUILD_DIR, default build-fuzz), and
# runs the fuzzer for SECONDS (default 600) from the target's corpus in tests/data/fuzz/TARGET.
# New inputs go to build-fuzz/corpus/TARGET, crashing ones to build-fuzz/crashes/TARGET; the
# committed corpus is only read. `./fuzz.sh list` names the targets.
set -euo pipefail
cd "$(dirname "$0")"

targets=$(sed -n 's/^emberlane_fuzz(\([a-z_]*\) .*/\1/p' fuzz/CMakeLists.txt)
if [ $# -lt 1 ] || [ "$1" = list ]; then
  echo "usage: $0 TARGET [SECONDS] [libFuzzer options...]; targets:" $targets >&2
  [ $# -ge 1 ] && exit 0 || exit 2
fi
target=$1
seconds=${2:-600}
shift $(( $# >= 2 ? 2 : 1 ))
if ! grep -qx "$target" <<<"$targets"; then
  echo "fuzz.sh: no target $target; targets:" $targets >&2
  exit 2
fi

scripts/bootstrap || true
build=${FUZZ_BUILD_DIR:-build-fuzz}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DEMBERLANE_FUZZ=ON -DEMBERLANE_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
ninja -C "$build" -j"${JOBS:-4}" "fuzz_$target"

corpus=$build/corpus/$target
crashes=$build/crashes/$target
seeds=tests/data/fuzz/$target
mkdir -p "$corpus" "$crashes" "$seeds"
export EMBERLANE_TEST_DATA=$PWD/tests/data
exec "$build/bin/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$crashes/" -print_final_stats=1 "$@" "$corpus" "$seeds"
