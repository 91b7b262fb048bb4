#!/usr/bin/env bash
# Installs what is missing, builds a release build and plays the game.
# The sample promotion service runs beside the game on a free loopback port,
# so the home page's bubbles and the exit dialog show apps; it stops when
# the game ends.
# Without a display it plays the built-in demo script headless, from a fresh
# store (consent page first) to the map and through the wash and care stage,
# and says where its frames went.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
salon_ensure_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"

# The promotion service: port 0 lets the system pick a free one, which the
# service names on its first line ("... listening on http://127.0.0.1:PORT").
scratch="$(mktemp -d)"
promo_pid=""
cleanup() {
  if [ -n "$promo_pid" ]; then
    kill "$promo_pid" 2>/dev/null || true
    wait "$promo_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
./build/salon-promo-server --host 127.0.0.1 --port 0 >"$scratch/promo.log" 2>&1 &
promo_pid=$!
promo_url=""
for _ in $(seq 50); do
  promo_url="$(sed -n 's/^salon-promo-server: listening on \(http:[^ ]*\)$/\1/p' "$scratch/promo.log")"
  [ -n "$promo_url" ] && break
  kill -0 "$promo_pid" 2>/dev/null || break
  sleep 0.1
done
promo=()
if [ -n "$promo_url" ]; then
  echo "The sample promotion service answers on $promo_url"
  promo=(--promo-url "$promo_url")
else
  echo "The sample promotion service did not start; playing without it:" >&2
  cat "$scratch/promo.log" >&2
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  ./build/salon "${promo[@]}" "$@"
else
  store="$scratch/store"
  rm -rf build/demo-frames
  ./build/salon --headless --data "$store" --shots build/demo-frames --script build/scripts/demo.txt "${promo[@]}" "$@"
  echo "The demo's frames are in $(pwd)/build/demo-frames/"
fi
