#!/usr/bin/env bash
# Runs the desktop host's end-to-end tests: the real binary in a virtual X display with its own D-Bus.
set -euo pipefail
cd "$(dirname "$0")/../e2e"
exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" dbus-run-session -- npx playwright test --project=host "$@"
