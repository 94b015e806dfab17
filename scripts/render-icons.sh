#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the PNG sizes of the application icon from its SVG into the hicolor
# folders under resources/icons. Run after changing the SVG and commit the
# PNGs, so that building and packaging need no SVG renderer. Also makes the
# Windows icon (resources/windows/zerdak.ico) from the PNGs.
# Needs rsvg-convert (Debian package librsvg2-bin) and icotool (icoutils).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "render-icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
  exit 1
fi
if ! command -v icotool >/dev/null 2>&1; then
  echo "render-icons: icotool is missing (apt-get install icoutils)" >&2
  exit 1
fi

source scripts/icon-sizes.sh
icons=resources/icons/hicolor
svg=$icons/scalable/apps/zerdak.svg
for size in "${icon_sizes[@]}"; do
  mkdir -p "$icons/${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" "$svg" -o "$icons/${size}x${size}/apps/zerdak.png"
done

# Windows shows up to 256 pixels; larger sizes are left out of the icon file.
windows_pngs=()
for size in "${icon_sizes[@]}"; do
  [ "$size" -le 256 ] && windows_pngs+=("$icons/${size}x${size}/apps/zerdak.png")
done
icotool -c -o resources/windows/zerdak.ico "${windows_pngs[@]}"
