# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, build and script file names its licence in its first lines:
# run as `cmake -DSOURCE_DIR=... -P LicenceHeaders.cmake`, it lists the files
# that do not and fails.
# Links are not followed: a build folder may hold one to / (Wine's drive Z:).
cmake_policy(SET CMP0009 NEW)
file(GLOB_RECURSE candidates RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.h.in ${SOURCE_DIR}/*.cmake
  ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/*.sh)
set(missing "")
set(checked 0)
foreach(file IN LISTS candidates)
  if(file MATCHES "^(build|\\.git)/")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${SOURCE_DIR}/${file} head LIMIT_COUNT 3)
  if(NOT head MATCHES "SPDX-License-Identifier: GPL-3.0-or-later")
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " listed)
  message(FATAL_ERROR "No licence line (SPDX-License-Identifier) in:\n  ${listed}")
endif()
message(STATUS "${checked} files name their licence")
