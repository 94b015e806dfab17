#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libraries Zerdak stands on for 64-bit Windows, from Debian's own
# source packages at the versions this machine's archive offers, and prints
# the folders they were installed to (one per line).
#
#   scripts/windows/dependencies.sh [LIBRARY...]
#
# With names, only those libraries are built (and printed); a library's own
# libraries must be among them.
#
# Each library is built once into a cache folder named after its Debian
# version and a hash of how it is built (this file's recipe for it, its patches
# and the libraries it is built on), so a changed version or option rebuilds
# only what it touches. The cache is $ZERDAK_WINDOWS_CACHE, by default
# ~/.cache/zerdak/windows. Progress goes to standard error, each build's
# output to a log file beside it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../../cmake/WindowsToolchain.cmake"
cache=${ZERDAK_WINDOWS_CACHE:-$HOME/.cache/zerdak/windows}
jobs=$(nproc)
host=x86_64-w64-mingw32
mkdir -p "$cache"

# The prefixes of the libraries the one being built stands on, and of each
# library built so far.
prefixes=()
declare -A prefix_of

note() { echo "windows: $*" >&2; }

# source_of PACKAGE: the unpacked Debian source folder.
source_of() {
  bash "$here/fetch-source.sh" "$1" "$cache/apt" "$cache/src/$1"
}

# key_of NAME SOURCE: the cache key of a library, from its source's Debian
# version, its recipe, its patches and the prefixes it builds on.
key_of() {
  local name=$1 source=$2
  {
    dpkg-parsechangelog -l "$source/debian/changelog" -S Version
    declare -f "build_$name"
    cat "$toolchain"
    cat "$here"/patches/"$name"-*.patch 2>/dev/null || true
    printf '%s\n' "${prefixes[@]}"
  } | sha256sum | cut -c1-12
}

# autotools_build SOURCE PREFIX CONFIGURE-OPTIONS...: a static library through
# the source's own configure script.
autotools_build() {
  local source=$1 prefix=$2
  shift 2
  local build="$prefix.build"
  rm -rf "$build" && mkdir -p "$build" || return 1
  # Debian's patches leave configure.ac and Makefile.am newer than what was
  # made from them, and make would then want the upstream's automake version.
  # In a copy of the source: not every package builds in a folder of its own.
  cp -a "$source/." "$build/" || return 1
  find "$build" -exec touch -d 2000-01-01 {} + || return 1
  find "$build" \( -name aclocal.m4 -o -name configure -o -name Makefile.in \
    -o -name config.h.in \) -exec touch {} + || return 1
  (cd "$build" &&
    PKG_CONFIG_LIBDIR=$(pkgconfig_path) \
      CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-gcc-ar-posix RANLIB=$host-gcc-ranlib-posix \
      ./configure --host=$host --prefix="$prefix" --enable-static --disable-shared "$@" &&
    make -j"$jobs" && make install) || return 1
  rm -rf "$build"
}

# cmake_build SOURCE PREFIX CMAKE-OPTIONS...: a static library through CMake.
cmake_build() {
  local source=$1 prefix=$2
  shift 2
  local build="$prefix.build"
  rm -rf "$build"
  PKG_CONFIG_LIBDIR=$(pkgconfig_path) cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    "-DZERDAK_WINDOWS_PREFIXES=$(IFS=';' && echo "${prefixes[*]}")" "$@" || return 1
  cmake --build "$build" -j"$jobs" || return 1
  cmake --install "$build" || return 1
  rm -rf "$build"
}

pkgconfig_path() {
  local p dirs=()
  for p in "${prefixes[@]}"; do dirs+=("$p/lib/pkgconfig"); done
  (IFS=: && echo "${dirs[*]}")
}

# patched NAME SOURCE KEY: SOURCE itself, or where the library has patches a
# copy of it with them applied, so that the unpacked source stays as Debian
# ships it.
patched() {
  local name=$1 source=$2 key=$3 patch copy
  compgen -G "$here/patches/$name-*.patch" >/dev/null || { echo "$source"; return; }
  copy="$cache/src/$name/patched-$key"
  if [ ! -e "$copy/.patched" ]; then
    rm -rf "$copy" && cp -a "$source" "$copy"
    for patch in "$here"/patches/"$name"-*.patch; do
      patch -d "$copy" -p1 --quiet <"$patch" >&2
    done
    touch "$copy/.patched"
  fi
  echo "$copy"
}

# Recipes. $1 is the source, $2 the prefix to install to.

build_libogg() { cmake_build "$1" "$2" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF; }

build_libvorbis() { cmake_build "$1" "$2" -DBUILD_TESTING=OFF; }

build_opus() {
  # Debian's tarball lacks a file Opus's CMake build reads; configure works.
  # Without the fortified string calls, which would need MinGW's libssp:
  # configure adds _FORTIFY_SOURCE unless it is set already.
  autotools_build "$1" "$2" --disable-doc --disable-extra-programs CPPFLAGS=-D_FORTIFY_SOURCE=0
}

build_flac() {
  # Without the stack protector, which would need MinGW's libssp.
  cmake_build "$1" "$2" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF \
    -DWITH_OGG=ON -DWITH_STACK_PROTECTOR=OFF
}

build_libsndfile() {
  # FLAC__NO_DLL: FLAC is linked statically, not imported from a DLL.
  cmake_build "$1" "$2" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TESTING=OFF -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF \
    -DINSTALL_PKGCONFIG_MODULE=ON -DCMAKE_C_FLAGS=-DFLAC__NO_DLL
}

build_fftw3() {
  # Single precision, which the bench's convolution uses.
  autotools_build "$1" "$2" --enable-float --enable-sse2 --enable-avx \
    --disable-fortran --disable-doc --with-our-malloc
}

build_libsamplerate() {
  cmake_build "$1" "$2" -DBUILD_TESTING=OFF -DLIBSAMPLERATE_EXAMPLES=OFF
}

build_portaudio19() {
  # WASAPI (the default), MME (the fallback) and WDM-KS.
  autotools_build "$1" "$2" --with-winapi=wmme,wasapi,wdmks
}

build_googletest() {
  cmake_build "$1" "$2" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF
}

build_qt6-base() {
  # A shared Qt with the modules Zerdak uses (Core, Gui with its PDF writer,
  # Widgets, Concurrent, Test) and the Windows platform plugin; Debian's own
  # Qt 6.4.2 runs the code generators (moc, rcc, uic) on this machine.
  # Debian's source leaves out the Wintab headers, hence no tablet events.
  local source=$1 prefix=$2 build="$2.build"
  rm -rf "$build"
  cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DINPUT_opengl=no -DINPUT_libjpeg=no -DINPUT_zlib=qt -DINPUT_libpng=qt \
    -DINPUT_pcre=qt -DINPUT_freetype=qt -DINPUT_harfbuzz=qt -DFEATURE_icu=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_sessionmanager=OFF \
    -DFEATURE_androiddeployqt=OFF -DFEATURE_qmake=OFF -DFEATURE_designer=OFF || return 1
  cmake --build "$build" -j"$jobs" || return 1
  cmake --install "$build" || return 1
  rm -rf "$build"
}

# build NAME [LIBRARY...]: builds the Debian source package NAME on the
# libraries named after it, unless the cache has it.
build() {
  local name=$1 source key prefix library
  shift
  if [ ${#wanted[@]} -gt 0 ] && [[ " ${wanted[*]} " != *" $name "* ]]; then return 0; fi
  prefixes=()
  for library in "$@"; do prefixes+=("${prefix_of[$library]}"); done
  source=$(source_of "$name")
  key=$(key_of "$name" "$source")
  source=$(patched "$name" "$source" "$key")
  prefix="$cache/$name-$key"
  if [ ! -e "$prefix/.built" ]; then
    note "building $name (log: $prefix.log)"
    rm -rf "$prefix"
    local started=$SECONDS
    if ! "build_$name" "$source" "$prefix" >"$prefix.log" 2>&1; then
      note "building $name failed; the end of $prefix.log:"
      tail -30 "$prefix.log" >&2
      exit 1
    fi
    touch "$prefix/.built"
    note "built $name in $((SECONDS - started)) s"
  fi
  prefix_of[$name]=$prefix
}

wanted=("$@")

# Qt first: it takes longest and stands on nothing of the others.
build qt6-base
build libogg
build libvorbis libogg
build opus
build flac libogg
build libsndfile libogg libvorbis opus flac
build fftw3
build libsamplerate
build portaudio19
build googletest

printf '%s\n' "${prefix_of[@]}"
