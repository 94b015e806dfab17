#!/usr/bin/env bash
# Sets up, builds and starts Zerdak. With no display the window runs offscreen on
# the simulated bench for a few seconds, writes a picture of itself and prints the
# trigger time of every plotted buffer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zerdak -j"$(nproc)" >/dev/null

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  export ZERDAK_SNAPSHOT="${ZERDAK_SNAPSHOT:-$PWD/build/zerdak-window.png}"
fi
exec build/release/app/zerdak
