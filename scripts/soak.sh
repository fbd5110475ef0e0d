#!/usr/bin/env bash
# The long soak: the real tolva.exe under random player operations, checked against the soak's own
# model after every step (tests/soak). Builds first, then runs one soak per lane side by side, each
# on a game of its own and with its own seed, and prints each run's figures.
#   scripts/soak.sh [operations per lane] [lanes]    default: 10000 operations, 1 lane
#   TOLVA_SOAK_SEED=n   the first lane's seed (lane k uses n + k); printed either way
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOLVA_BUILD_DIR:-$root/build}"
ops="${1:-10000}"
lanes="${2:-1}"
"$root/scripts/setup.sh"
TOLVA_BUILD_DIR="$build" "$root/scripts/build.sh" >/dev/null
export TOLVA_TEST_LANES="$lanes" TOLVA_WINE_PRINTER=0
source "$root/scripts/wine-env.sh"
trap wine_env_stop EXIT

seed="${TOLVA_SOAK_SEED:-$(((RANDOM * 32768 + RANDOM) % 999999 + 1))}"
mkdir -p "$build/soak"
pids=()
for ((lane = 0; lane < lanes; lane++)); do
    log="$build/soak/lane-$lane.log"
    echo "lane $lane: TOLVA_SOAK_SEED=$((seed + lane)), $ops operations, log $log"
    (
        source "$build/lanes/$lane.env"
        TOLVA_SOAK_SEED=$((seed + lane)) TOLVA_SOAK_OPS="$ops" \
            wine "$build/tests/soak/soak_tests.exe" </dev/null >"$log" 2>&1
    ) &
    pids+=($!)
done
failed=0
for ((lane = 0; lane < lanes; lane++)); do
    wait "${pids[$lane]}" || failed=1
    grep -E "operations:|objects|in all|seed [0-9]+:" -A2 "$build/soak/lane-$lane.log" | sed "s/^/lane $lane: /" || true
done
exit "$failed"
