# SPDX-License-Identifier: GPL-3.0-or-later
# The cost of the wave layer's device callback and of the simulated room, per buffer.
zerdak_add_benchmark(wave_callback SOURCES wave_callback.cpp LIBS zerdak_wave)
