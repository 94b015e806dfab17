#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts beside the Windows program what it loads at run time: Qt's libraries
# and the plugins it uses (the Windows platform and the Windows styles), and
# the MinGW runtime (the C++ library, GCC's support library, the threads).
#
#   scripts/windows/runtime.sh QT_PREFIX FOLDER
set -euo pipefail

qt=$1
folder=$2
mingw=x86_64-w64-mingw32

for library in Core Gui Widgets Concurrent; do
  cp "$qt/bin/Qt6$library.dll" "$folder/"
done
# Qt looks for plugins in the program's own folder.
mkdir -p "$folder/platforms" "$folder/styles"
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt"/plugins/styles/*.dll "$folder/styles/" 2>/dev/null || true

runtime=$(dirname "$($mingw-g++-posix -print-libgcc-file-name)")
cp "$runtime/libstdc++-6.dll" "$runtime/libgcc_s_seh-1.dll" "$folder/"
cp "/usr/$mingw/lib/libwinpthread-1.dll" "$folder/"
