#!/usr/bin/env bash
# Sets everything up, builds the test build (ASan + UBSan) and runs every test and a short soak
# of every game scene, then builds the fuzz targets and runs each for a few seconds on its
# seed corpus, so that a broken target or an easy crash fails too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan
# The test build compiles bench/ too (the asan preset sets LA_BENCH), so a benchmark that no
# longer builds fails here; listing them checks that the binary starts.
cmake --build --preset asan -j "$jobs"
build/asan/bench/benchmarks --benchmark_list_tests >/dev/null
ctest --preset asan -j "$jobs"
# Every game scene for a minute of autoplay under the sanitizers, and its determinism.
bash tools/soak.sh --short

cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
seconds=${LA_FUZZ_SECONDS:-4}
work=build/fuzz/corpus
for target in build/fuzz/tests/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  mkdir -p "$work/$name"
  # New inputs go to the build's folder; the committed seeds are only read.
  echo "fuzz: $name for ${seconds} s"
  "$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=0 -artifact_prefix="$work/$name-" "$work/$name" "tests/fuzz/corpus/$name" 2>"$work/$name.log" ||
    { tail -n 40 "$work/$name.log"; echo "fuzz: $name failed" >&2; exit 1; }
done
