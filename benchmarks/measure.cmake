# SPDX-License-Identifier: GPL-3.0-or-later
# The measurement engine on the simulated room: accuracy against the room's exact
# answers (with the Cramér-Rao bound), a distance series, and the cost per buffer.
zerdak_add_benchmark(measure_accuracy SOURCES ${CMAKE_CURRENT_LIST_DIR}/measure_accuracy.cpp
  LIBS zerdak_measure zerdak_test_bench Qt6::Core)
# The engine in synthetic classrooms at the program's own cycle: clicks accepted,
# bias and rms, and warnings over a grid of rooms.
zerdak_add_benchmark(classroom_accuracy SOURCES ${CMAKE_CURRENT_LIST_DIR}/classroom_accuracy.cpp
  LIBS zerdak_measure zerdak_test_bench Qt6::Core)
