#!/usr/bin/env bash
# Sets up what is missing, builds, runs the native tests of the portable core and tolva-cli, and
# runs every test under Wine and Xvfb through ctest,
# then fuzzes each fuzz target for TOLVA_FUZZ_SECONDS seconds (default 30; 0 skips it).
# Tests run side by side in TOLVA_TEST_LANES lanes (default 3), each lane a display and a Wine
# prefix of its own (scripts/wine-env.sh). Arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOLVA_BUILD_DIR:-$root/build}"
seconds="${TOLVA_FUZZ_SECONDS:-30}"
export TOLVA_TEST_LANES="${TOLVA_TEST_LANES:-3}"
started=$SECONDS
step() { echo "== $1 ($((SECONDS - started)) s)"; }

"$root/scripts/setup.sh"
source "$root/scripts/compiler-cache.sh"  # the native and fuzz builds too

# Steps that do not depend on each other overlap: creating the Wine prefix (the first time only)
# while the program builds, the native builds while the Wine tests mostly wait on windows.
step "build"
mkdir -p "$build"
prefix_log="$build/wineprefix.log"
(build="$build" TOLVA_TEST_LANES=1 TOLVA_WINE_PRINTER=0 && source "$root/scripts/wine-env.sh" && wine_env_stop) >"$prefix_log" 2>&1 &
prefix_job=$!
TOLVA_BUILD_DIR="$build" "$root/scripts/build.sh"
wait "$prefix_job" || { cat "$prefix_log" >&2; exit 1; }
"$root/scripts/check-binary.sh" "$build"  # the release programs: system DLLs only, no build time or path

# The portable core, tolva-cli and their tests, built natively with the host's compiler into
# build/native (build/native/tolva-cli); they run in seconds, without Wine.
step "native tests"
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
native_jobs=()
stop_test_env() {
    local job
    for job in "${native_jobs[@]}"; do kill "$job" 2>/dev/null || true; done
    native_jobs=()
    wine_env_stop
    if [ -n "$small_disk" ]; then umount "$small_disk" 2>/dev/null || true; fi
    small_disk=""
}
trap stop_test_env EXIT
step "Wine tests in $TOLVA_TEST_LANES lanes"
source "$root/scripts/wine-env.sh"

# Native builds, started beside ctest; the steps after it find them done. A failure here shows
# again, with its messages, when that step builds.
native_log="$build/native-builds.log"
: >"$native_log"
if [ "$seconds" -ne 0 ]; then
    (cmake -S "$root/fuzz" -B "$build/fuzz" -DCMAKE_CXX_COMPILER=clang++ && cmake --build "$build/fuzz" -j 1) \
        >>"$native_log" 2>&1 &
    native_jobs+=($!)
fi

ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$TOLVA_TEST_LANES" \
      --resource-spec-file "$build/lanes/lanes.json" "$@"
for job in "${native_jobs[@]}"; do wait "$job" || true; done
native_jobs=()
stop_test_env
trap - EXIT
if [ "$seconds" -ne 0 ]; then
    step "fuzzing"
    TOLVA_BUILD_DIR="$build" "$root/scripts/fuzz.sh" "$seconds"
fi
step "done"
