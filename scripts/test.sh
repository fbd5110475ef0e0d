#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test under Wine and Xvfb through ctest,
# then fuzzes each fuzz target for TOLVA_FUZZ_SECONDS seconds (default 30; 0 skips it).
# Tests run side by side in TOLVA_TEST_LANES lanes (default 3), each lane a display and a Wine
# prefix of its own (scripts/wine-env.sh). Arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOLVA_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
TOLVA_BUILD_DIR="$build" "$root/scripts/build.sh"

# A small disk for the test that saves onto a full one (mounting needs root; else it skips).
small_disk=""
if [ "$(id -u)" -eq 0 ] && [ -z "${TOLVA_SMALL_DISK:-}" ]; then
    mkdir -p "$build/smalldisk"
    if mount -t tmpfs -o size=256k tolva-smalldisk "$build/smalldisk" 2>/dev/null; then
        small_disk="$build/smalldisk"
        export TOLVA_SMALL_DISK="$small_disk"
    fi
fi
export TOLVA_TEST_LANES="${TOLVA_TEST_LANES:-3}"
source "$root/scripts/wine-env.sh"
stop_test_env() {
    wine_env_stop
    if [ -n "$small_disk" ]; then umount "$small_disk" 2>/dev/null || true; fi
    small_disk=""
}
trap stop_test_env EXIT
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$TOLVA_TEST_LANES" \
      --resource-spec-file "$build/lanes/lanes.json" "$@"
stop_test_env
trap - EXIT
seconds="${TOLVA_FUZZ_SECONDS:-30}"
[ "$seconds" -eq 0 ] || TOLVA_BUILD_DIR="$build" "$root/scripts/fuzz.sh" "$seconds"
