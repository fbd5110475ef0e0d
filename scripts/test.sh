#!/usr/bin/env bash
# Sets up what is missing, builds, runs the native tests of the portable core and tolva-cli, and
# runs every test under Wine and Xvfb through ctest,
# then fuzzes each fuzz target for TOLVA_FUZZ_SECONDS seconds (default 30; 0 skips it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOLVA_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
TOLVA_BUILD_DIR="$build" "$root/scripts/build.sh"
"$root/scripts/check-binary.sh" "$build"  # the release programs: system DLLs only, no build time or path

# The portable core, tolva-cli and their tests, built natively with the host's compiler into
# build/native (build/native/tolva-cli); they run in seconds, without Wine.
cmake -S "$root/native" -B "$build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/native" -j "$(nproc)"
ctest --test-dir "$build/native" --output-on-failure --timeout 120 "$@"

# A small disk for the test that saves onto a full one (mounting needs root; else it skips).
small_disk=""
if [ "$(id -u)" -eq 0 ] && [ -z "${TOLVA_SMALL_DISK:-}" ]; then
    mkdir -p "$build/smalldisk"
    if mount -t tmpfs -o size=256k tolva-smalldisk "$build/smalldisk" 2>/dev/null; then
        small_disk="$build/smalldisk"
        export TOLVA_SMALL_DISK="$small_disk"
    fi
fi
source "$root/scripts/wine-env.sh"
stop_test_env() {
    wine_env_stop
    if [ -n "$small_disk" ]; then umount "$small_disk" 2>/dev/null || true; fi
    small_disk=""
}
trap stop_test_env EXIT
ctest --test-dir "$build" --output-on-failure --timeout 300 "$@"
stop_test_env
trap - EXIT
seconds="${TOLVA_FUZZ_SECONDS:-30}"
[ "$seconds" -eq 0 ] || TOLVA_BUILD_DIR="$build" "$root/scripts/fuzz.sh" "$seconds"
