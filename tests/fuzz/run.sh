#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build over its kept corpus and then fuzzes it briefly.
# See README.md (Fuzzing).
# Fails on a crash, a sanitizer report, a leak or an input that takes longer than the time-out.
#   tests/fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET] [TARGET...]
#   tests/fuzz/run.sh --pending BUILD_DIR   tells which pending inputs pass now (to be moved)
# New inputs go to a scratch folder, never into the kept corpus; a failing input is written to
# BUILD_DIR/fuzz-artifacts/<target>/ to be kept as a fixture once its fault is mended.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
pending_only=0
if [ "${1:-}" = "--pending" ]; then
  pending_only=1
  shift
fi
build="$(cd "$1" && pwd)"
seconds="${2:-5}"
shift $(( $# >= 2 ? 2 : $# ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/tests/fuzz/fuzz_*; do
    [ -f "$t" ] && [ -x "$t" ] && targets+=("$(basename "$t" | sed 's/^fuzz_//')")
  done
fi
export QT_QPA_PLATFORM=offscreen
# Leaks inside system libraries (caches they fill on first use) are theirs, not ours; a leak
# left at exit by a static object is no fault either (leak_check_at_exit=0).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:leak_check_at_exit=0:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
if [ $pending_only = 1 ]; then
  for f in "$here"/pending/*/*; do
    [ -f "$f" ] || continue
    t="$(basename "$(dirname "$f")")"
    if "$build/tests/fuzz/fuzz_$t" -timeout=10 "$f" >/dev/null 2>&1; then
      echo "passes now, move to corpus/$t: pending/$t/$(basename "$f")"
    else
      echo "still failing: pending/$t/$(basename "$f")"
    fi
  done
  exit 0
fi
for t in "${targets[@]}"; do
  bin="$build/tests/fuzz/fuzz_$t"
  kept="$here/corpus/$t"
  scratch="$(mktemp -d)"
  art="$build/fuzz-artifacts/$t"
  mkdir -p "$art"
  # A target with a known fault not yet mended (an input in pending/) would find it again within
  # seconds: it runs its kept corpus only until the fault is mended and the input moved over.
  how=(-max_total_time="$seconds")
  note=""
  if [ -n "$(ls -A "$here/pending/$t" 2>/dev/null)" ]; then
    how=(-runs=0)
    note=", kept corpus only: inputs pending in tests/fuzz/pending/$t"
  fi
  start=$(date +%s)
  if "$bin" "${how[@]}" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=0 -artifact_prefix="$art/" "$scratch" "$kept" \
       >"$art/log" 2>&1; then
    echo "fuzz $t: ok ($(( $(date +%s) - start )) s$note)"
  else
    echo "fuzz $t: FAILED ($(( $(date +%s) - start )) s), artifacts in $art"
    grep -E "ERROR|runtime error|SUMMARY|Test unit written|timeout" "$art/log" | head -20
    failed+=("$t")
  fi
  rm -rf "$scratch"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]}"
  exit 1
fi
