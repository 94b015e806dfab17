# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The sizes of the application icon's PNGs (resources/icons/hicolor/NxN):
# render-icons.sh makes them, package-check.sh requires them in the package.
# Sourced by both from the repository's root.
# shellcheck disable=SC2034  # used by the scripts that source this file
icon_sizes=(16 22 24 32 48 64 128 256)
