// SPDX-License-Identifier: GPL-3.0-or-later
// What building a classroom's impulse responses costs: the default classroom
// (8 x 6 x 3 m, image sources to order 3, the table) with rt60 = 1 s, at 44.1 and
// 96 kHz, and with the highest order. Reports the response's length in frames
// and seconds.
#include <benchmark/benchmark.h>

#include "platform/wave/Classroom.h"

namespace {

constexpr double kRt60 = 1.0;

// Arguments: the frame rate, the image sources' order.
void BM_MakeClassroom(benchmark::State& state) {
  const double rate = double(state.range(0));
  wave::room::Classroom room;
  room.rt60 = kRt60;
  room.order = int(state.range(1));
  size_t frames = 0;
  for (auto _ : state) {
    const wave::room::ClassroomResponse response = wave::room::MakeClassroom(room, rate);
    frames = response.microphone[0].taps.size();
    benchmark::DoNotOptimize(response.microphone[1].taps.data());
  }
  state.counters["frames"] = double(frames);
  state.counters["seconds"] = double(frames) / rate;
}
BENCHMARK(BM_MakeClassroom)
    ->Args({44100, 3})
    ->Args({96000, 3})
    ->Args({44100, 6})
    ->Args({96000, 6})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
