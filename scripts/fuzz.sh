#!/usr/bin/env bash
# Fuzzes the saved-report loader (*.qrp) for longer than the test run does.
# Usage: scripts/fuzz.sh [seconds] [extra libFuzzer options...]   (default 600 seconds)
# New inputs go to a work corpus in the build folder, never into the committed seed corpus; a crash
# leaves crash-* files in the current folder, and an input that takes longer than the time limit to load
# and draw (a page that would freeze the viewer) leaves timeout-* files the same way.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TERVANE_BUILD:-$here/build}
"$here/scripts/setup.sh" "$build" >&2
fuzzer=$build/tests/libs/reportengine/fuzz/fuzz_qrpfile
if [ ! -x "$fuzzer" ]; then
  echo "fuzz_qrpfile was not built (clang with libFuzzer is missing)" >&2
  exit 1
fi
seconds=${1:-600}
shift || true
work=$build/fuzz-corpus/qrpfile
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen
exec "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=5 "$@" "$work" "$here/tests/libs/reportengine/fuzz/corpus"
