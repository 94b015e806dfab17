# SPDX-License-Identifier: GPL-3.0-or-later
# Start and Pause through the window, 10,000 times on the real-time bench and
# 1,000 times through PortAudio: time, memory, descriptors, threads.
zerdak_add_benchmark(window_stamina SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_stamina.cpp
  LIBS zerdak_startup)
