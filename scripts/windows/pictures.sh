#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of the measurement window and the analysis window as Wine shows
# them, on a private X server (Xvfb), measuring on the simulated bench:
# FOLDER/windows-de.png and FOLDER/windows-en.png.
#
#   scripts/windows/pictures.sh PROGRAM_FOLDER FOLDER
# (with WINEPREFIX and WINEPATH set, as scripts/windows/test.sh does)
set -euo pipefail

program=$1
folder=$2
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 2

for language in de en; do
  DISPLAY=$display ZERDAK_AUDIO=bench ZERDAK_LANG=$language wine "$program/zerdak.exe" &
  zerdak=$!
  sleep 15
  # Start, at its place in the measurement window on this screen, and let a
  # few clicks be measured.
  DISPLAY=$display xdotool mousemove 300 128 click 1
  sleep 10
  DISPLAY=$display xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$folder/windows-$language.png"
  kill "$zerdak" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wait "$zerdak" 2>/dev/null || true
done
echo "windows test: pictures in $folder" >&2
