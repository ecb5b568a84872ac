#!/usr/bin/env bash
# Runs a test program as a starved machine runs it: the test process is stopped for HOLD seconds
# after every RUN seconds of running (SIGSTOP, SIGCONT), while the processes it started (gpsim,
# gpsbabel) run on. A test that reads a unit's lateness from the unit's own record passes so; one
# that reads it from its own clock finds a late answer already there and fails.
#   scripts/run_held.sh [-h HOLD] [-r RUN] PROGRAM [ARGUMENTS...]
#   scripts/run_held.sh build/test_gpsim --gtest_filter='GpsimStrict*' --gtest_repeat=3
# The exit status is the program's.
set -uo pipefail
hold=0.9
run=0.3
while getopts "h:r:" o; do
    case "$o" in
        h) hold="$OPTARG" ;;
        r) run="$OPTARG" ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[[ $# -ge 1 ]] || { echo "usage: $0 [-h HOLD] [-r RUN] PROGRAM [ARGUMENTS...]" >&2; exit 2; }
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

"$@" &
pid=$!
holds=0
# Only this process is stopped: a signal sent to its id does not reach its children.
while kill -0 "$pid" 2>/dev/null; do
    sleep "$run"
    kill -STOP "$pid" 2>/dev/null || break
    sleep "$hold"
    kill -CONT "$pid" 2>/dev/null || break
    holds=$((holds + 1))
done
wait "$pid"
rc=$?
echo "run_held: held $holds times for ${hold} s, exit status $rc" >&2
exit "$rc"
