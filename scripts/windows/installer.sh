#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the NSIS installer of the portable program in FOLDER
# (packaging/windows/zerdak.nsi), with the lists of the files it installs
# and removes again.
#
#   scripts/windows/installer.sh FOLDER VERSION OUTFILE
set -euo pipefail

folder=$(cd "$1" && pwd)
version=$2
outfile=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
nsi="$(cd "$(dirname "$0")/../.." && pwd)/packaging/windows/zerdak.nsi"
lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT

# Windows paths of the folders (deepest last) and files, relative to FOLDER.
mapfile -t folders < <(cd "$folder" && find . -mindepth 1 -type d | sed 's|^\./||' | sort)
mapfile -t files < <(cd "$folder" && find . -type f | sed 's|^\./||' | sort)
windows() { printf '%s' "$1" | tr '/' '\\'; }

{
  for f in "${files[@]}"; do
    dir=$(dirname "$f")
    [ "$dir" = . ] && dir="" || dir="\\$(windows "$dir")"
    echo "SetOutPath \"\$INSTDIR$dir\""
    echo "File \"$folder/$f\""
  done
  echo "SetOutPath \"\$INSTDIR\""
} >"$lists/files.nsh"
{
  for f in "${files[@]}"; do echo "Delete \"\$INSTDIR\\$(windows "$f")\""; done
  for ((i = ${#folders[@]} - 1; i >= 0; i--)); do
    echo "RMDir \"\$INSTDIR\\$(windows "${folders[$i]}")\""
  done
} >"$lists/remove.nsh"

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSOURCE="$folder" \
  -DFILES="$lists/files.nsh" -DREMOVE="$lists/remove.nsh" -DOUTFILE="$outfile" "$nsi" >&2
