#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for tests and benchmarks.
#   scripts/pg-temp.sh start DIR   prints the connection URL of a fresh cluster in DIR
#   scripts/pg-temp.sh stop DIR    stops it and removes DIR
# PostgreSQL refuses to run as root: as root the cluster runs as the `postgres`
# user that Debian's package creates, in a folder that user owns.
set -euo pipefail
cmd=${1:?start|stop}; dir=${2:?folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "pg-temp: PostgreSQL is not installed (Debian package postgresql)" >&2; exit 1; }
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

case "$cmd" in
  start)
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    port=$(node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })')
    as_pg "$bin/initdb" -D "$dir/data" -A trust -U tovelisk >"$dir/initdb.log" 2>&1
    # Durable as in production (fsync on); more connections than the default
    # 100 for two server processes and the benchmark's pools.
    as_pg "$bin/pg_ctl" -D "$dir/data" -o "-k $dir -h 127.0.0.1 -p $port -c max_connections=200" \
      -l "$dir/log" -w start >/dev/null
    echo "postgresql://tovelisk@127.0.0.1:$port/postgres"
    ;;
  stop)
    [ -d "$dir/data" ] && as_pg "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
