#!/usr/bin/env bash
# Runs a command beside a throw-away PostgreSQL and Redis on loopback, in a temporary folder:
#   scripts/with-pg-redis.sh npm test -w service
# The command sees KAVRIM_TEST_DATABASE_URL (a database with byte-order collation; tests make one
# schema each) and KAVRIM_TEST_REDIS_URL. Both servers are stopped and the folder removed afterwards.
# PostgreSQL refuses to run as root: as root it runs as the "postgres" user (from Debian's package).
set -euo pipefail
cd "$(dirname "$0")/.."

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/initdb" ]; then
  echo "with-pg-redis: PostgreSQL is not installed (run make bootstrap)" >&2
  exit 1
fi
if ! command -v redis-server >/dev/null; then
  echo "with-pg-redis: redis-server is not installed (run make bootstrap)" >&2
  exit 1
fi

free_port() {
  node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})'
}

work=$(mktemp -d "${TMPDIR:-/tmp}/kavrim-pg-redis.XXXXXX")
as_db_user=()
if [ "$(id -u)" -eq 0 ]; then
  db_user=postgres
  id "$db_user" >/dev/null 2>&1 || db_user=nobody
  chown "$db_user" "$work"
  as_db_user=(runuser -u "$db_user" --)
fi
chmod 755 "$work"

redis_pid=""
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  if [ -f "$work/pg/postmaster.pid" ]; then
    "${as_db_user[@]}" "$pg_bin/pg_ctl" -D "$work/pg" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  if [ -n "$redis_pid" ]; then
    kill "$redis_pid" 2>/dev/null || true
    wait "$redis_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT INT TERM

pg_port=$(free_port)
# Durability is worthless for a database that is deleted at the end; skipping it saves most of the time.
"${as_db_user[@]}" "$pg_bin/initdb" -D "$work/pg" -U kavrim --auth=trust --locale=C --encoding=UTF8 --no-sync \
  >"$work/initdb.log" 2>&1 || {
  cat "$work/initdb.log" >&2
  exit 1
}
"${as_db_user[@]}" "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w -t 30 \
  -o "-c listen_addresses=127.0.0.1 -p $pg_port -k $work -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
  start >/dev/null || {
  cat "$work/pg.log" >&2
  exit 1
}
"$pg_bin/psql" -h 127.0.0.1 -p "$pg_port" -U kavrim -d postgres -q -v ON_ERROR_STOP=1 \
  -c "CREATE DATABASE kavrim_test TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'"

redis_port=$(free_port)
mkdir -p "$work/redis"
redis-server --bind 127.0.0.1 --port "$redis_port" --dir "$work/redis" --save '' --appendonly no \
  --daemonize no --loglevel warning >"$work/redis.log" 2>&1 &
redis_pid=$!
for _ in $(seq 1 100); do
  if redis-cli -h 127.0.0.1 -p "$redis_port" ping >/dev/null 2>&1; then break; fi
  if ! kill -0 "$redis_pid" 2>/dev/null; then
    cat "$work/redis.log" >&2
    exit 1
  fi
  sleep 0.05
done

export KAVRIM_TEST_DATABASE_URL="postgres://kavrim@127.0.0.1:$pg_port/kavrim_test"
export KAVRIM_TEST_REDIS_URL="redis://127.0.0.1:$redis_port"
echo "with-pg-redis: PostgreSQL on 127.0.0.1:$pg_port, Redis on 127.0.0.1:$redis_port"
"$@"
