#!/usr/bin/env bash
# Soaks every game scene of the catalogue: an hour of autoplay each under the sanitizer build,
# then three times under the release build, ten minutes of same-seed and other-seed runs for
# determinism, and a minute of each game in a window under Xvfb with SDL's disk audio driver.
# Prints one table per part with pass/fail against the goals (also written to
# build/soak/soak.md) and exits 1 when a goal fails.
#   tools/soak.sh            the whole soak; builds both presets first
#   tools/soak.sh --short    the CI version: two minutes of game time per scene (a first game of
#                            climbing, whose bot leaves its runner on a clear lane, outlasts one),
#                            sanitizer build (its tables go to build/soak-short)
# Further options go to tools/soak.py (`python3 tools/soak.py --help`), e.g. --jobs 4.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
# --jobs N caps the builds too, so that a shared machine keeps its other cores.
prev=
for arg in "$@"; do
  if [ "$prev" = "--jobs" ]; then jobs=$arg; fi
  prev=$arg
done
if [ "${1:-}" = "--short" ]; then
  shift
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs" >/dev/null
  exec python3 tools/soak.py --builds asan --minutes 2 --determinism-minutes 2 \
    --determinism-build asan --window-seconds 0 --out build/soak-short --jobs "$jobs" "$@"
fi
for preset in asan release; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" >/dev/null
done
exec python3 tools/soak.py --jobs "$jobs" "$@"
