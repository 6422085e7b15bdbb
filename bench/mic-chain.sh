#!/usr/bin/env bash
# Host microphone chain (gain, gate, compressor, limiter, meter): CPU per 10 ms block for silence, room noise,
# speech and a hot input. Prints figures; never fails on one.
set -euo pipefail
cd "$(dirname "$0")/.."
flock /tmp/kavrim-build.lock cmake --build build/host --target kavrim_mic_chain_bench >/dev/null
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
build/host/src/media/kavrim_mic_chain_bench
