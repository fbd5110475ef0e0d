#!/usr/bin/env bash
# tolva-cli check on the demo game, natively, against reading the same files with cat into
# /dev/null in the same run (both with the files in the page cache). Prints its goal line as the
# other benchmarks do. Usage: bench/cli_check_bench.sh <native build folder>
set -euo pipefail
native="${1:?native build folder}"
game="$(mktemp -d)"
trap 'rm -rf "$game"' EXIT
"$native/tolva-gen" demo "$game" >/dev/null
files=("$game"/Scenarios/*)
runs=15

# The best of several runs of a command, in microseconds.
best_of() {
    local best="" start end took
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        took=$(( (end - start) / 1000 ))
        if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
    done
    echo "$best"
}

cat "${files[@]}" >/dev/null  # warm the cache
check=$(best_of "$native/tolva-cli" check "$game")
reading=$(best_of cat "${files[@]}")
ratio=$(awk -v a="$check" -v b="$reading" 'BEGIN { printf "%.2f", a / b }')
met=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.5) ? "yes" : "NO" }')
echo "tolva-cli check: ${check} us; cat of the same ${#files[@]} files: ${reading} us (best of $runs)"
echo "goal: tolva-cli check of the demo game against cat of its files (times) | ${ratio}x | 1.5x | ${met}"
