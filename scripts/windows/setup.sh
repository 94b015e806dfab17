#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the Windows build and its tests need, where
# missing: the MinGW-w64 cross compiler, the tools the dependencies build
# with, NSIS, Wine, and (for the tests) a PulseAudio server and Xvfb.
# Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix cmake ninja-build make pkg-config dpkg-dev
  autoconf automake libtool patch
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools
  nsis wine wine64 fonts-dejavu-core pulseaudio pulseaudio-utils xvfb x11-apps netpbm xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "windows setup: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "windows setup: installing ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null
