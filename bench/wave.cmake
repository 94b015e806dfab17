# The cost of the wave layer's device callback and of the simulated room, per buffer.
zerdak_add_benchmark(wave_bench SOURCES wave_callback.cpp LIBS zerdak_platform Qt6::Core)
