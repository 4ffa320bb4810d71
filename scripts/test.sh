#!/usr/bin/env bash
# Builds and runs every test offscreen, on SQLite and on a throw-away PostgreSQL on loopback.
# Extra arguments go to ctest (for example: -R tst_rotinasgerais).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
"$here/scripts/setup.sh" "$build"

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
pgroot=$(mktemp -d /tmp/tervane-pg.XXXXXX)
as_pg=()
if [ "$(id -u)" = 0 ]; then
  chown postgres "$pgroot"
  as_pg=(runuser -u postgres --)
fi
stop_pg() {
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgroot/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgroot"
}
trap stop_pg EXIT
port=$(( 55000 + RANDOM % 2000 ))
"${as_pg[@]}" "$pgbin/initdb" -D "$pgroot/data" -A trust -U tervane_test -E UTF8 --locale=C.UTF-8 >/dev/null
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgroot/data" -l "$pgroot/log" -w \
  -o "-p $port -k $pgroot -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null
export TERVANE_TEST_PGHOST=127.0.0.1 TERVANE_TEST_PGPORT=$port TERVANE_TEST_PGUSER=tervane_test
export QT_QPA_PLATFORM=offscreen

cd "$build"
ctest --output-on-failure -j2 "$@"
