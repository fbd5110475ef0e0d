#!/usr/bin/env bash
# Builds the fuzz targets natively (clang, libFuzzer, ASan, UBSan) into build/fuzz, replays
# the kept inputs (fuzz/corpus, fuzz/regressions), then fuzzes each target for the given
# number of seconds (default 30), all targets at once. New inputs go to build/fuzz/work;
# an input that breaks an invariant is written to build/fuzz/artifacts and ends the run
# with a failure: copy it into fuzz/regressions/<target>/ once the fault is fixed.
#   scripts/fuzz.sh [seconds] [target ...]      targets: scenario index roundtrip
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOLVA_BUILD_DIR:-$root/build}/fuzz"
seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scenario index roundtrip)

"$root/scripts/setup.sh"
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

# Longest input the fuzzer makes up: a whole scenario image codes into ~32 KB of runs.
declare -A max_len=([scenario]=65536 [index]=32768 [roundtrip]=16384)
# The targets fuzz side by side, each for the whole time given: a target's time is its own, and on
# a machine with several cores the run takes that time once rather than once per target.
fuzz_target() {
    local t="$1"
    local seeds="$root/fuzz/corpus/$t" kept="$root/fuzz/regressions/$t"
    local work="$build/work/$t" artifacts="$build/artifacts/$t" log="$build/$t.log"
    mkdir -p "$work" "$artifacts" "$kept"
    "$build/${t}_fuzz" -max_total_time="$seconds" -max_len="${max_len[$t]}" -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$work" "$seeds" "$kept" >"$log" 2>&1
}
declare -A jobs=()
for t in "${targets[@]}"; do
    echo "fuzz $t: ${seconds}s"
    fuzz_target "$t" &
    jobs[$t]=$!
done
failed=0
summary=()
for t in "${targets[@]}"; do
    if ! wait "${jobs[$t]}"; then
        tail -n 40 "$build/$t.log"
        echo "fuzz $t FAILED; the input is in $build/artifacts/$t" >&2
        failed=1
        continue
    fi
    summary+=("$t: $(grep -o 'number_of_executed_units: [0-9]*' "$build/$t.log" | grep -o '[0-9]*') executions")
done
[ "$failed" -eq 0 ] || exit 1
printf 'fuzzed %s\n' "${summary[@]}"
