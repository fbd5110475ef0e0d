#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test under Wine and Xvfb through ctest,
# then fuzzes each fuzz target for TOLVA_FUZZ_SECONDS seconds (default 30; 0 skips it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOLVA_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
TOLVA_BUILD_DIR="$build" "$root/scripts/build.sh"
source "$root/scripts/wine-env.sh"
trap wine_env_stop EXIT
ctest --test-dir "$build" --output-on-failure --timeout 300 "$@"
wine_env_stop
trap - EXIT
seconds="${TOLVA_FUZZ_SECONDS:-30}"
[ "$seconds" -eq 0 ] || TOLVA_BUILD_DIR="$build" "$root/scripts/fuzz.sh" "$seconds"
