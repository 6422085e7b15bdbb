#!/usr/bin/env bash
# Message list: a channel holding 10,000 messages scrolled in Chromium; frame times (p50/p95 from
# requestAnimationFrame) and page heap. Prints figures only.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f service/dist/src/server.js ]]; then
  flock /tmp/kavrim-tsbuild.lock npm run build -w contract >/dev/null
  flock /tmp/kavrim-tsbuild.lock npm run build -w service >/dev/null
fi
if [[ ! -f ui/dist/index.html ]]; then
  npm run build -w ui >/dev/null
fi
node bench/messages/run.mjs "$@"
