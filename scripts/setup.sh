#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Zerdak needs to build, run, test and package,
# where missing.
# Runs apt-get as root, or through sudo (scripts/install-missing.sh).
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

bash "$(dirname "$0")/install-missing.sh" "${packages[@]}"
