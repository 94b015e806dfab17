#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Zerdak needs to build, run, test and package,
# where missing.
# Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  g++ cmake make pkg-config locales
  qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-wayland libgl-dev fontconfig fonts-dejavu-core
  xvfb x11-utils weston
  portaudio19-dev libasound2-dev libasound2-plugins
  pulseaudio pulseaudio-utils
  libsndfile1-dev libfftw3-dev libsamplerate0-dev
  libgtest-dev libgmock-dev libbenchmark-dev poppler-utils
  dpkg-dev file lintian desktop-file-utils appstream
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
  echo "setup: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null
