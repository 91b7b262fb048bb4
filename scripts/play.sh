#!/usr/bin/env bash
# Installs what is missing, builds a release build and plays the game.
# Without a display it plays a headless demo and says where its frames went.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
salon_ensure_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/salon "$@"
else
  exec ./build/salon --headless --demo --shots build/demo-frames "$@"
fi
