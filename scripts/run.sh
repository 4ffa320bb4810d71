#!/usr/bin/env bash
# Builds and starts Tervane on the embedded default (SQLite); the data are created on first start.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" "$here/build"
exec "$here/build/app/Tervane" "$@"
