#!/usr/bin/env bash
# Fuzzes the saved-report loader (*.qrp) for longer than the test run does; with TERVANE_FUZZ_TARGET=rtfreader,
# the reader of the rich-text care texts instead.
# Usage: scripts/fuzz.sh [seconds] [extra libFuzzer options...]   (default 600 seconds)
# New inputs go to a work corpus in the build folder, never into the committed seed corpus; a crash
# leaves crash-* files in the current folder, and an input that takes longer than the time limit to load
# and draw (a page that would freeze the viewer) leaves timeout-* files the same way.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TERVANE_BUILD:-$here/build}
"$here/scripts/setup.sh" "$build" >&2
target=${TERVANE_FUZZ_TARGET:-qrpfile}
case "$target" in
  qrpfile) seeds=$here/tests/libs/reportengine/fuzz/corpus ;;
  rtfreader) seeds=$here/tests/libs/reportengine/fuzz/corpus-rtf ;;
  *) echo "unknown fuzz target: $target (qrpfile or rtfreader)" >&2; exit 2 ;;
esac
fuzzer=$build/tests/libs/reportengine/fuzz/fuzz_$target
if [ ! -x "$fuzzer" ]; then
  echo "fuzz_$target was not built (clang with libFuzzer is missing)" >&2
  exit 1
fi
seconds=${1:-600}
shift || true
work=$build/fuzz-corpus/$target
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen
exec "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=5 "$@" "$work" "$seeds"
