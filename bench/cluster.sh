#!/usr/bin/env bash
# Several service processes: realtime fan-out with two processes on Redis beside one, and paging
# and send latency on PostgreSQL beside SQLite. Starts its own PostgreSQL and Redis on loopback
# (scripts/with-pg-redis.sh). Prints figures only.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f service/dist/src/server.js ]]; then
  flock /tmp/kavrim-tsbuild.lock npm run build -w contract >/dev/null
  flock /tmp/kavrim-tsbuild.lock npm run build -w service >/dev/null
fi
scripts/with-pg-redis.sh bash -c 'node bench/cluster/paging.mjs && node bench/cluster/fanout.mjs'
