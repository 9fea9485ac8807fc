#!/usr/bin/env bash
# Builds the benchmarks into build-perf/ (Release) and runs every program in
# turn, one thread each; prints Google Benchmark's tables one after another.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-perf -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAZOU_BENCH=ON -DGAZOU_TESTS=OFF >/dev/null
cmake --build build-perf -j2 >/dev/null
for program in rigid gunya colour frames rotation stretch decode window; do
  echo "== bench_${program}"
  build-perf/bench/bench_${program} "$@"
done
