#!/usr/bin/env bash
# Realtime fan-out: deliveries per second to 1,000 clients in one room, the service against a bare
# Socket.IO broadcast, and the service's memory at twice its sustainable rate. Prints figures only.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f service/dist/src/server.js ]]; then
  flock /tmp/kavrim-tsbuild.lock npm run build -w contract >/dev/null
  flock /tmp/kavrim-tsbuild.lock npm run build -w service >/dev/null
fi
node bench/fanout/run.mjs
