#!/usr/bin/env bash
# Runs one ctest entry in the lane ctest handed it (a display and a Wine prefix of its own, prepared by
# scripts/wine-env.sh); run without lanes, it keeps the display and prefix it was started with.
#   run_in_lane.sh BUILD gtest PROGRAM [SHARD SHARDS]   a GoogleTest program (or one shard of its
#                                                      cases), its cases in a random order
#   run_in_lane.sh BUILD run COMMAND...                 any other test command
# GTEST_FILTER picks cases; TOLVA_TEST_SEED repeats the order of an earlier run.
set -euo pipefail
build="$1"
mode="$2"
shift 2
if [ -n "${CTEST_RESOURCE_GROUP_0_LANE:-}" ]; then
    lane="${CTEST_RESOURCE_GROUP_0_LANE#id:}"
    lane="${lane%%,*}"
    # shellcheck source=/dev/null
    source "$build/lanes/$lane.env"
    echo "lane $lane: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX"
fi
case "$mode" in
gtest)
    program="$1"
    if [ $# -ge 3 ]; then
        export GTEST_SHARD_INDEX=$(($2 - 1)) GTEST_TOTAL_SHARDS="$3"
        echo "shard $2 of $3"
    fi
    # Shuffling flushes out cases that lean on what an earlier case left behind.
    seed="${TOLVA_TEST_SEED:-$(((RANDOM * 32768 + RANDOM) % 99999 + 1))}"
    echo "cases shuffled with seed $seed (TOLVA_TEST_SEED=$seed repeats this order)"
    exec wine "$program" --gtest_shuffle --gtest_random_seed="$seed" </dev/null
    ;;
run)
    exec "$@" </dev/null
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
