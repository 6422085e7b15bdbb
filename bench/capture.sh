#!/usr/bin/env bash
# Screen capture: frames per second and CPU per frame for the JPEG encoder alone and for the real capture loop
# (grab + encode) under virtual X screens of 1920x1080 and 3840x2160. Prints figures; never fails on a number.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench-capture
cmake -S bench/capture -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target kavrim_capture_bench >/dev/null
bench="$build/capture/kavrim_capture_bench"
export KAVRIM_BENCH_SECONDS="${KAVRIM_BENCH_SECONDS:-4}"

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" encode 1920 1080
"$bench" encode 3840 2160

# Our own Xvfb per size (not xvfb-run) so the X server's share of each frame can be read from /proc.
run_under_xvfb() {
  local size=$1 fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fd_file" 2>/dev/null &
  local pid=$!
  for _ in $(seq 100); do
    [ -s "$fd_file" ] && break
    sleep 0.05
  done
  if [ ! -s "$fd_file" ]; then
    echo "capture $size: Xvfb did not start"
    kill "$pid" 2>/dev/null || true
    rm -f "$fd_file"
    return
  fi
  DISPLAY=":$(cat "$fd_file")" KAVRIM_BENCH_XSERVER_PID=$pid "$bench" capture || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$fd_file"
}

if command -v Xvfb >/dev/null; then
  run_under_xvfb 1920x1080
  run_under_xvfb 3840x2160
else
  echo "capture: Xvfb is not installed; grab figures skipped"
fi
