# SPDX-License-Identifier: GPL-3.0-or-later
# The measurement engine on the simulated room: accuracy against the room's exact
# answers (with the Cramér-Rao bound), a distance series, and the cost per buffer.
zerdak_add_benchmark(measure_accuracy SOURCES ${CMAKE_CURRENT_LIST_DIR}/measure_accuracy.cpp
  LIBS zerdak_measure zerdak_wave Qt6::Core)
