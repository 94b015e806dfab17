#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds the release preset and makes the Debian package
# build/zerdak_<version>_<arch>.deb. Its path is the last line printed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/build.sh release zerdak_install_files

# CPack works in a folder of its own, emptied first so that it holds exactly
# this package.
staging=build/release/package
rm -rf "$staging"
log=build/release/cpack.log
if ! (cd build/release && cpack -G DEB -B "$root/$staging") >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
debs=("$staging"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package: expected one .deb in $staging, found: ${debs[*]}" >&2
  exit 1
fi
cp "${debs[0]}" build/
echo "build/$(basename "${debs[0]}")"
