#!/usr/bin/env bash
# End-to-end capture: the real host streams a 1920x1080 and a 3840x2160 virtual screen into its page, which
# decodes every frame as image/jpeg. Prints figures; never fails on a number.
set -euo pipefail
cd "$(dirname "$0")/.."

host="${KAVRIM_HOST_BINARY:-build/host/kavrim}"
if [ ! -x "$host" ]; then
  echo "capture end to end: $host is not built (make build); skipped"
  exit 0
fi
build=build/bench-capture
cmake -S bench/capture -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target kavrim_capture_bench >/dev/null

for size in 1920x1080 3840x2160; do
  xvfb-run -a -s "-screen 0 ${size}x24" dbus-run-session -- \
    node bench/capture/end-to-end.mjs "$(realpath "$host")" "$build/capture/kavrim_capture_bench" 2>/dev/null ||
    echo "capture end to end $size: run failed"
done
