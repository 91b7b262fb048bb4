#!/usr/bin/env bash
# Installs what is missing, builds a release build and plays the game.
# Without a display it plays the built-in demo script headless, from a fresh
# store (consent page first) to the map and through the wash and care stage,
# and says where its frames went.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
salon_ensure_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/salon "$@"
else
  store="$(mktemp -d)"
  trap 'rm -rf "$store"' EXIT
  rm -rf build/demo-frames
  ./build/salon --headless --data "$store" --shots build/demo-frames --script build/scripts/demo.txt "$@"
  echo "The demo's frames are in $(pwd)/build/demo-frames/"
fi
