#!/usr/bin/env bash
# Host media engine in a two-person call over the local media server on loopback: CPU of each
# participant's process (one engine each, both publishing), audio latency from one microphone to the
# other's output (tone bursts on a private PulseAudio server), and memory over ten joins and leaves.
# Prints figures only. MEDIA_CALL_SECONDS (30), MEDIA_CALL_BURSTS (15), MEDIA_CALL_CYCLES (10);
# MEDIA_CALL_ONLY=cpu|latency|memory runs one part.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -x build/media-server/livekit-server ]]; then
  echo "media call bench: no media server at build/media-server/livekit-server (make bootstrap with Go)"
  exit 0
fi
if ! command -v pulseaudio >/dev/null || ! command -v parec >/dev/null; then
  echo "media call bench: pulseaudio and pulseaudio-utils are not installed (make bootstrap)"
  exit 0
fi
if ! built="$(flock /tmp/kavrim-build.lock cmake --build build/host --target kavrim_media_peer 2>&1)"; then
  echo "$built" | tail -5
  echo "media call bench: kavrim_media_peer could not be built (is the media engine configured? see docs/media-engine.md)"
  exit 0
fi
node bench/media-call/run.mjs "$PWD/build/host/src/media/kavrim_media_peer"
