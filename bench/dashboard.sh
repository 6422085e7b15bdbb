#!/usr/bin/env bash
# Server switch: time from a click on a server in the rail to the painted dashboard of 50 channels,
# from the cache (the server was visited before) and on the first visit. Prints figures only.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f service/dist/src/server.js ]]; then
  flock /tmp/kavrim-tsbuild.lock npm run build -w contract >/dev/null
  flock /tmp/kavrim-tsbuild.lock npm run build -w service >/dev/null
fi
if [[ ! -f ui/dist/index.html ]]; then
  npm run build -w ui >/dev/null
fi
node bench/dashboard/run.mjs "$@"
