# SPDX-License-Identifier: GPL-3.0-or-later
# The analysis of recordings: accuracy on claps and ticks at 44.1, 48 and 96 kHz
# against their known delays (with the Cramér-Rao bound), and the time to analyse
# one minute of 48 kHz stereo.
zerdak_add_benchmark(recording_analysis SOURCES ${CMAKE_CURRENT_LIST_DIR}/recording_analysis.cpp
  LIBS zerdak_measure zerdak_soundfile)
