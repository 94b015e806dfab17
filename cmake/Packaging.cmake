# SPDX-License-Identifier: GPL-3.0-or-later
# Installation layout and the Debian package (made by `cpack -G DEB` in a
# build folder; scripts/package.sh does it for the release build). A Windows
# build installs the program's folder only.
#
# The version is the project version; the package adds a Debian revision.
# The program's own files (program, menu entry, icons, metainfo, manual page)
# are installed by app/CMakeLists.txt; the package's documents are installed
# here.
include(GNUInstallDirs)

set(ZERDAK_APP_ID io.github.zerdak.Zerdak)
set(ZERDAK_MAINTAINER "The Zerdak developers <zerdak@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")
set(ZERDAK_DEB_REVISION 1 CACHE STRING "Debian revision of the package")
set(ZERDAK_DEB_VERSION "${PROJECT_VERSION}-${ZERDAK_DEB_REVISION}")

# Directories made by the installation get 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Installing and packaging copy what has been built (build zerdak_install_files
# first); they do not build the whole tree with its tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Everything the installation copies that has to be built first; the folders
# that install a built file add its target here.
add_custom_target(zerdak_install_files)

# zerdak_gzip(<target> <file>): builds <file>.gz beside <file> as part of the
# default build, compressed without name and time stamp so that it is the same
# on every build.
function(zerdak_gzip target file)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9 --no-name --keep --force ${file}
    DEPENDS ${file}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
  add_dependencies(zerdak_install_files ${target})
endfunction()

# Windows has its zip and installer (scripts/windows.sh), not this package.
if(WIN32)
  return()
endif()

# The package's documents: the copyright in Debian's machine-readable format
# and the Debian changelog, whose newest entry carries the package version.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in
  ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
zerdak_gzip(zerdak_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.Debian)
install(FILES
  ${PROJECT_SOURCE_DIR}/packaging/copyright
  ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zerdak)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZERDAK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "speed of sound measurement with a sound card")
set(CPACK_PACKAGE_DESCRIPTION
"Zerdak measures how long sound takes from a loudspeaker to one or two
microphones. While a measurement runs it plays a click at the start of every
output buffer, records both input channels, plots them like a two-channel
oscilloscope and prints the trigger time of the left channel. Moving a
microphone shows the difference in travel time, and from the distance follows
the speed of sound.

The command zerdak measure does the same without a window. A simulated
acoustic bench lets it run without a sound card.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZERDAK_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries the program links come from dpkg-shlibdeps. Qt loads its platform
# plugins at run time, which dpkg-shlibdeps cannot see: xcb and offscreen come
# with libqt6gui6 (a linked library), Wayland needs qt6-wayland.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland")
# PortAudio's default device reaches the desktop's sound server through ALSA's
# plugin for it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2-plugins | pipewire-alsa")

include(CPack)
