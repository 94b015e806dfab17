# SPDX-License-Identifier: GPL-3.0-or-later
# Soak of the streaming components on the bench's manual clock.
zerdak_add_benchmark(streams_soak SOURCES streams_soak.cpp LIBS zerdak_audio Qt6::Core)
