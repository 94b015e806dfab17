#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and starts Zerdak. With no display the windows run offscreen on
# the simulated bench for a few seconds, write pictures of themselves and print
# the trigger time of every plotted buffer and the run's summary.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh release zerdak

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  export ZERDAK_SNAPSHOT="${ZERDAK_SNAPSHOT:-$PWD/build/zerdak-window.png}"
fi
exec build/release/app/zerdak
