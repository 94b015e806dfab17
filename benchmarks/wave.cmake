# SPDX-License-Identifier: GPL-3.0-or-later
# The cost of the wave layer's device callback and of the simulated room, per buffer.
zerdak_add_benchmark(wave_callback SOURCES wave_callback.cpp LIBS zerdak_wave)
# Building a synthetic classroom's impulse responses (image sources and the tail).
zerdak_add_benchmark(classroom_response SOURCES ${CMAKE_CURRENT_LIST_DIR}/classroom_response.cpp
  LIBS zerdak_wave)
# What the bench's rooms cost its clock per second of audio (the convolution).
zerdak_add_benchmark(room_convolution SOURCES ${CMAKE_CURRENT_LIST_DIR}/room_convolution.cpp
  LIBS zerdak_wave zerdak_test_bench)
