#!/usr/bin/env bash
# Voice: time from the join click to connected with audio flowing (the other member's audio element
# plays on the joining page), against the real service and LiveKit media server; and the CPU time of
# the microphone chain (gate + compressor + limiter + RNNoise) per 10 ms frame, rendered offline in
# Chromium. Prints figures only. VOICE_BENCH_JOINS sets the number of joins (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -x build/media-server/livekit-server ]]; then
  echo "voice bench: no media server at build/media-server/livekit-server (make bootstrap with Go)"
  exit 0
fi
[[ -f service/dist/src/main.js ]] || flock /tmp/kavrim-build.lock npm run build -w service >/dev/null
[[ -f ui/dist/index.html ]] || flock /tmp/kavrim-build.lock npm run build -w ui >/dev/null
node bench/voice/run.mjs "$@"
