#!/usr/bin/env bash
# Configures and builds everything into build/ (tolva.exe, tests, tools, benchmarks).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOLVA_BUILD_DIR:-$root/build}"
source "$root/scripts/compiler-cache.sh"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE="${TOLVA_BUILD_TYPE:-Release}" >/dev/null
cmake --build "$build" -j "$(nproc)"
