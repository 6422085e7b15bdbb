#!/usr/bin/env bash
# Starts the local service with a demo data folder and opens the desktop window on it.
# Without a display it keeps the service running for a browser until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."

export KAVRIM_HOST="${KAVRIM_HOST:-127.0.0.1}"
export KAVRIM_PORT="${KAVRIM_PORT:-7420}"
export KAVRIM_DATA_DIR="${KAVRIM_DATA_DIR:-$PWD/var/demo}"
export KAVRIM_DEV="${KAVRIM_DEV:-1}"
export KAVRIM_SEED_DEMO="${KAVRIM_SEED_DEMO:-1}"
url="http://${KAVRIM_HOST}:${KAVRIM_PORT}"
media_port="${KAVRIM_MEDIA_PORT:-7880}"
media_binary=build/media-server/livekit-server

# The LiveKit media server on loopback, with the key pair kept in the data folder. Without it
# (not built: Go missing) the service runs on and voice answers "not configured".
media_pid=""
if [ -x "$media_binary" ]; then
  mkdir -p "$KAVRIM_DATA_DIR"
  read -r KAVRIM_MEDIA_API_KEY KAVRIM_MEDIA_API_SECRET < <(node scripts/media-server.mjs keys "$KAVRIM_DATA_DIR")
  export KAVRIM_MEDIA_API_KEY KAVRIM_MEDIA_API_SECRET
  export KAVRIM_MEDIA_URL="ws://127.0.0.1:${media_port}"
  media_config="$(node scripts/media-server.mjs config "$KAVRIM_DATA_DIR" "$media_port" "$url/api/v1/voice/webhook")"
  "$media_binary" --config "$media_config" &
  media_pid=$!
else
  echo "run: no media server at $media_binary (run make bootstrap with Go installed): voice is off" >&2
fi

node service/dist/src/main.js &
service_pid=$!
stop() {
  trap - INT TERM EXIT
  kill "$service_pid" 2>/dev/null || true
  if [ -n "$media_pid" ]; then kill "$media_pid" 2>/dev/null || true; fi
  wait "$service_pid" 2>/dev/null || true
  if [ -n "$media_pid" ]; then wait "$media_pid" 2>/dev/null || true; fi
}
trap stop INT TERM EXIT

for _ in $(seq 1 100); do
  if curl -fsS "$url/api/v1/health" >/dev/null 2>&1; then break; fi
  if ! kill -0 "$service_pid" 2>/dev/null; then
    echo "run: the service did not start (see the message above)" >&2
    exit 1
  fi
  sleep 0.1
done

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: opening the Kavrim window (service at $url)"
  KAVRIM_API_URL="$url" build/host/kavrim || true
else
  echo "run: no display found. Open $url in a browser; press Ctrl+C to stop."
  wait "$service_pid"
fi
