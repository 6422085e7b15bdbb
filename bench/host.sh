#!/usr/bin/env bash
# Desktop host beside Chromium --app on the same built front end: start-up to first script, PSS
# of all processes on the sign-in screen, largest-asset fetch time. Prints figures; never fails on one.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS="${KAVRIM_BENCH_RUNS:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The same built front end with one beacon script loaded first; the host is built on that copy.
flock /tmp/kavrim-uibuild.lock cp -r ui/dist "$work/dist"
largest="/assets/$(ls -S "$work/dist/assets" | head -1)"
cp bench/host/beacon.js "$work/dist/bench-beacon.js"
sed -i "s|<head>|<head><script src=\"/bench-beacon.js\" data-largest=\"$largest\"></script>|" "$work/dist/index.html"
cmake -S host -B build/host-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRIM_UI_DIST="$work/dist" >/dev/null
cmake --build build/host-bench -j "$(nproc)" --target kavrim >/dev/null
# The floor: a bare GTK window with a web view on the same page.
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -o build/host-bench/minimal_webview bench/host/minimal_webview.cpp \
  $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1)

xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  node bench/host/bench.mjs "$PWD/build/host-bench/kavrim" "$work/dist" "$RUNS" \
    "$PWD/build/host-bench/minimal_webview" 2>/dev/null ||
  echo "host bench: could not complete (see above)"
