# SPDX-License-Identifier: GPL-3.0-or-later
# Reading recordings and keeping the raw recording: one minute of 48 kHz stereo
# read from WAV and FLAC; the recording writer's cost per device buffer.
zerdak_add_benchmark(soundfile_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/soundfile_read.cpp ${CMAKE_CURRENT_LIST_DIR}/soundfile_write.cpp
  LIBS zerdak_soundfile PkgConfig::SNDFILE)
