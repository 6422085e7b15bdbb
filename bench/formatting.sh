#!/usr/bin/env bash
# Message formatting: time per text (tokens, and the markup built from them) over seeded hostile
# input, including 100 kB messages. FORMAT_BENCH_COUNT changes the number of ordinary texts.
set -euo pipefail
cd "$(dirname "$0")/../ui"
npx vitest run --dir ../bench/formatting --reporter=dot --silent=false 2>&1 | grep -E "ms p99|n=" || true
