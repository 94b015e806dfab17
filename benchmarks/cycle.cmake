# SPDX-License-Identifier: GPL-3.0-or-later
# The whole measurement on the real-time bench: CPU share and plot latency.
zerdak_add_benchmark(cycle_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/cycle_load.cpp LIBS zerdak_startup zerdak_numbers)
