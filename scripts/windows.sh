#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Zerdak for 64-bit Windows on a Debian 12 machine, with MinGW-w64 and
# the libraries built from Debian's sources (scripts/windows/dependencies.sh):
#
#   build/windows/zerdak-VERSION-windows-x64.zip   the portable program
#   build/windows/zerdak-VERSION-setup.exe         its installer
#
#   scripts/windows.sh          build both
#   scripts/windows.sh --test   and run the tests under Wine (scripts/windows/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

test=false
case "${1:-}" in
  "") ;;
  --test) test=true ;;
  *)
    echo "usage: scripts/windows.sh [--test]" >&2
    exit 2
    ;;
esac

bash scripts/windows/setup.sh
mapfile -t prefixes < <(bash scripts/windows/dependencies.sh)
qt=$(printf '%s\n' "${prefixes[@]}" | grep '/qt6-base-')
export ZERDAK_WINDOWS_PREFIXES
ZERDAK_WINDOWS_PREFIXES=$(IFS=';' && echo "${prefixes[*]}")

# pkg-config answers for the Windows libraries, statically linked.
build=build/windows
mkdir -p "$build"
pkgconfig_dirs=()
for p in "${prefixes[@]}"; do pkgconfig_dirs+=("$p/lib/pkgconfig"); done
export PKG_CONFIG_LIBDIR
PKG_CONFIG_LIBDIR=$(IFS=: && echo "${pkgconfig_dirs[*]}")
export PKG_CONFIG="$PWD/scripts/windows/pkg-config-static"

echo "windows: building Zerdak" >&2
# Configured afresh each time: pkg-config's answers are cached, and a rebuilt
# library lives under a new folder. What was compiled stays.
rm -f "$build/program/CMakeCache.txt"
cmake -S . -B "$build/program" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/WindowsToolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DZERDAK_BUILD_BENCH=OFF -DZERDAK_BUILD_TESTS=$test \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQt6LinguistTools_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6LinguistTools >/dev/null
cmake --build "$build/program" -j"$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/program/CMakeCache.txt")
name="zerdak-$version"
stage="$build/stage/$name"
rm -rf "$build/stage"
cmake --install "$build/program" --prefix "$stage" >/dev/null
bash scripts/windows/runtime.sh "$qt" "$stage"

echo "windows: packing $build/$name-windows-x64.zip" >&2
rm -f "$build/$name-windows-x64.zip"
(cd "$build/stage" && cmake -E tar cf "../$name-windows-x64.zip" --format=zip "$name")

echo "windows: making $build/$name-setup.exe" >&2
bash scripts/windows/installer.sh "$stage" "$version" "$build/$name-setup.exe"

if $test; then
  bash scripts/windows/test.sh "$build" "$qt" "$name"
fi
