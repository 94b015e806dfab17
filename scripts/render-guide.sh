#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the guide's drawings from their SVGs into the PNGs the guide shows
# (at twice the size they are shown, for sharp text). Run after changing an SVG
# and commit the PNGs, so that building needs no SVG renderer.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "render-guide: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
  exit 1
fi

for svg in resources/guide/*.svg; do
  rsvg-convert --width 1280 "$svg" -o "${svg%.svg}.png"
done
