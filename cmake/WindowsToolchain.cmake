# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, which std::thread needs). Used for the dependencies and for Zerdak.
#
# ZERDAK_WINDOWS_PREFIXES (a ;-list, also read from the environment) names the
# folders the dependencies were installed to. Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)
set(CMAKE_AR ${mingw}-gcc-ar-posix)
set(CMAKE_RANLIB ${mingw}-gcc-ranlib-posix)

if(NOT ZERDAK_WINDOWS_PREFIXES AND DEFINED ENV{ZERDAK_WINDOWS_PREFIXES})
  set(ZERDAK_WINDOWS_PREFIXES "$ENV{ZERDAK_WINDOWS_PREFIXES}")
endif()
# Try-compiles run in projects of their own and need the list too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZERDAK_WINDOWS_PREFIXES)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw} ${ZERDAK_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
