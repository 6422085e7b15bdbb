#!/usr/bin/env bash
# Messaging: paging a 100,000-message channel at its top, middle and bottom (and forward), and
# send-to-deliver latency in one channel with 1,000 connected members. Prints figures only.
# PAGING_ROWS, PAGING_REPEAT, MSG_MEMBERS, MSG_SENDS, MSG_RATE change the sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f service/dist/src/messaging/routes.js ]]; then
  flock /tmp/kavrim-tsbuild.lock npm run build -w contract >/dev/null
  flock /tmp/kavrim-tsbuild.lock npm run build -w service >/dev/null || true
fi
node bench/messaging/paging.mjs
node bench/messaging/latency.mjs
