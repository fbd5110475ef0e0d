#!/usr/bin/env bash
# Builds and runs every benchmark under Wine and Xvfb, then prints each measure against its goal
# in one table (every benchmark reports its goals as "goal: what | measured | goal | met").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOLVA_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
TOLVA_BUILD_DIR="$build" "$root/scripts/build.sh"
source "$root/scripts/wine-env.sh"
trap wine_env_stop EXIT

log="$build/bench.log"
: >"$log"
for bench in scenario_read_bench fill_bench grid_bench selection_bench data_bench; do
    echo "== $bench" | tee -a "$log"
    wine "$build/bench/$bench.exe" </dev/null 2>&1 | tr -d '\r' | tee -a "$log"
done
# tolva-cli, native, against cat of the same files.
cmake -S "$root/native" -B "$build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/native" -j "$(nproc)" --target tolva_cli tolva_gen_native >/dev/null
echo "== cli_check_bench" | tee -a "$log"
"$root/bench/cli_check_bench.sh" "$build/native" 2>&1 | tee -a "$log"

echo
echo "Goals (all from this run; each measure is a ratio or share against a baseline measured beside it)"
grep '^goal: ' "$log" | sed 's/^goal: //' | awk -F' [|] ' '
    BEGIN { printf "%-76s %10s %10s  %s\n", "measure", "measured", "goal", "result" }
    { printf "%-76s %10s %10s  %s\n", $1, $2, $3, $4 }'
