#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the Windows build and its tests need, where
# missing: the MinGW-w64 cross compiler, the tools the dependencies build
# with, NSIS, Wine, and (for the tests) a PulseAudio server and Xvfb.
# Runs apt-get as root, or through sudo (scripts/install-missing.sh).
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix cmake ninja-build make pkg-config dpkg-dev
  autoconf automake libtool patch
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools
  nsis wine wine64 fonts-dejavu-core pulseaudio pulseaudio-utils xvfb x11-apps netpbm xdotool
)

bash "$(dirname "$0")/../install-missing.sh" "${packages[@]}"
