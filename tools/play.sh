#!/usr/bin/env bash
# Sets everything up, builds the release program and plays. On a machine without a display it
# says so and runs the headless autoplay instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release
cmake --build --preset release -j "$jobs"
app=build/release/app/lyric-arcade
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app" "$@"
fi
echo "play: no display found; running the headless autoplay for 60 seconds instead"
exec "$app" --headless --autoplay --seconds 60 --report lyric-arcade-report.json "$@"
