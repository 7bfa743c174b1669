#!/usr/bin/env bash
# Measures the output path: the release build's sync_measure plays a click song through the
# sound device backend into SDL's disk audio driver, with pauses, and compares the clicks in the
# recording with the music clock's beat lines. Defaults: 300 s of output with 20 pauses, about
# half a minute (SDL_DISKAUDIODELAY=1 ms a buffer; unset it to a larger value to go slower).
#
#   tools/sync_measure.sh [--seconds S] [--pauses N] [--tempo BPM] [--bars B]
#
# The recording goes to a temporary file and is removed; give SDL_DISKAUDIOFILE (and --keep)
# to keep it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
[ -f build/release/CMakeCache.txt ] || cmake --preset release > /dev/null
cmake --build --preset release -j "$jobs" --target sync_measure > /dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="${SDL_DISKAUDIOFILE:-$out/output.raw}" \
  SDL_DISKAUDIODELAY="${SDL_DISKAUDIODELAY:-1}" \
  build/release/tools/sync_measure/sync_measure "$@" 2> >(grep -v "disk i/o audio driver\|Writing to file" >&2)
