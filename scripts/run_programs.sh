#!/usr/bin/env bash
# Runs every test program of a build folder once as a whole and once shuffled (fixed seeds), all
# programs side by side: the tests must pass in any order and all in one process, which the
# per-test ctest run cannot show. Prints the log of each failing run; the exit status is 1 when
# any run failed.
set -uo pipefail
build="${1:-build}"
seeds="${PELMORA_SHUFFLE_SEEDS:-7}"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

runs=()
for p in "$build"/test_*; do
    [[ -f "$p" && -x "$p" ]] || continue
    runs+=("$p|")
    for s in $seeds; do runs+=("$p|--gtest_shuffle --gtest_random_seed=$s"); done
done

run_one() {
    local prog="${1%%|*}" args="${1#*|}" logs="$2"
    local log="$logs/$(basename "$prog")${args:+.seed${args##*=}}.log"
    # shellcheck disable=SC2086
    # A program that hangs fails after twenty minutes (the longest passes in about seven).
    if QT_QPA_PLATFORM=offscreen timeout 1200 "$prog" $args >"$log" 2>&1; then
        rm -f "$log"
    else
        echo "FAILED: $(basename "$prog") ${args:-(whole)}" >>"$log"
    fi
}
export -f run_one
printf '%s\n' "${runs[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"

failed=0
for log in "$logs"/*.log; do
    [[ -e "$log" ]] || continue
    failed=1
    grep -E '^\[  FAILED  \]|Failure|FAILED:' "$log" | head -40
done
if ((failed)); then
    echo "Some test programs fail when run whole or shuffled."
    exit 1
fi
echo "Every test program passes whole and shuffled (seeds: $seeds)."
