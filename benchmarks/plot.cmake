# SPDX-License-Identifier: GPL-3.0-or-later
# The trace plot against a memset of its bitmap and against plain QPainter drawing.
zerdak_add_benchmark(plot_paint SOURCES ${CMAKE_CURRENT_LIST_DIR}/plot_paint.cpp
  LIBS zerdak_startup zerdak_plot)
