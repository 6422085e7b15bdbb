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

node service/dist/src/main.js &
service_pid=$!
stop() {
  trap - INT TERM EXIT
  kill "$service_pid" 2>/dev/null || true
  wait "$service_pid" 2>/dev/null || true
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
