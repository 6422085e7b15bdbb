#!/usr/bin/env bash
# Runs every benchmark under bench/ and prints its figures. Benchmarks report; they never fail on a number.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
ran=0
for bench in bench/*.sh; do
  echo "== $bench"
  bash "$bench"
  ran=$((ran + 1))
done
echo "bench: ran $ran benchmarks"
