#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the test run): one JSON line per operation on stdout.
# Usage: scripts/bench.sh [--patients N] [--purchases N] [--backend sqlite|postgres|both] [--reps N] [--only ops]
# Generated data sets are kept in bench-data/ (or $TERVANE_BENCH_DATA), PostgreSQL's in its own
# server folder there, so only the first run of a size pays for the generation.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TERVANE_BUILD:-$here/build} # another build folder, e.g. for a second checkout
"$here/scripts/setup.sh" "$build" >&2

cache=${TERVANE_BENCH_DATA:-$here/bench-data}
mkdir -p "$cache"
export TERVANE_BENCH_DATA="$cache"

backend=sqlite
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    --backend) backend=${args[$((i + 1))]:-} ;;
    --backend=*) backend=${args[$i]#--backend=} ;;
  esac
done

if [ "$backend" = postgres ] || [ "$backend" = both ]; then
  pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  pgdata="$cache/postgres"
  socket=$(mktemp -d /tmp/tervane-bench-pg.XXXXXX)
  mkdir -p "$pgdata"
  as_pg=()
  if [ "$(id -u)" = 0 ]; then
    chown postgres "$pgdata" "$socket"
    chmod 700 "$pgdata"
    as_pg=(runuser -u postgres --)
  fi
  if [ ! -f "$pgdata/PG_VERSION" ]; then
    "${as_pg[@]}" "$pgbin/initdb" -D "$pgdata" -A trust -U tervane_bench -E UTF8 --locale=C.UTF-8 >/dev/null
  fi
  stop_pg() {
    # A clean stop, so the generated databases stay for the next run.
    "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdata" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$socket"
  }
  trap stop_pg EXIT
  port=$(( 57000 + RANDOM % 2000 ))
  # wal_level=minimal lets the generator load tables it has just emptied without write-ahead log.
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdata" -l "$pgdata/bench.log" -w \
    -o "-p $port -k $socket -c listen_addresses=127.0.0.1 -c wal_level=minimal -c max_wal_senders=0 \
        -c shared_buffers=256MB -c max_wal_size=4GB" start >/dev/null
  export TERVANE_BENCH_PGHOST=127.0.0.1 TERVANE_BENCH_PGPORT=$port TERVANE_BENCH_PGUSER=tervane_bench
fi

"$build/bench/tervane-bench" "$@"
