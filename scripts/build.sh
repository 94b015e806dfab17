#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up (scripts/setup.sh), configures and builds a CMake preset on every
# core; only errors are shown.
#
#   scripts/build.sh PRESET           build everything
#   scripts/build.sh PRESET TARGET    build TARGET and what it needs
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: scripts/build.sh PRESET [TARGET]" >&2
  exit 2
fi
preset=$1
target=()
[ $# -eq 2 ] && target=(--target "$2")

bash scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" "${target[@]}" -j"$(nproc)" >/dev/null
