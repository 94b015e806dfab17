// SPDX-License-Identifier: GPL-3.0-or-later
// What the bench's rooms cost its clock: CPU seconds per second of simulated
// audio ("realtime_share"), with both microphones heard through a 2-second room
// response at 96 kHz, through the classroom (rt60 1 s) at 44.1 kHz, through the
// longest response a file may hold (10 s) at the highest rate (192 kHz), and in
// free field for comparison. Each run plays and records 10 s through the wave layer
// on the manual clock, so the share includes building the room once (the
// classroom's responses, the convolvers' FFT plans) and the layer's own work.
// The bench runs in real time beside the program only well below 1.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>

#include "platform/wave/Bench.h"
#include "platform/wave/ResponseFile.h"
#include "tests/support/BenchClickRun.h"

namespace {

using wave::bench::Settings;

constexpr double kRunSeconds = 10;

// A measured room's response, as a file would give it: noise decaying by 60 dB
// over `seconds`, different on each channel.
std::shared_ptr<const wave::bench::ResponseFile> DecayingNoise(int rate, double seconds) {
  auto file = std::make_shared<wave::bench::ResponseFile>();
  file->sampleRate = rate;
  std::mt19937 random(7);
  std::normal_distribution<float> normal;
  const int frames = int(rate * seconds);
  for (auto& channel : file->channels) {
    channel.resize(size_t(frames));
    for (int i = 0; i < frames; ++i)
      channel[size_t(i)] = normal(random) * std::pow(1e-3f, float(i) / frames);
  }
  return file;
}

// The process's CPU time: the manual clock runs the room on this thread.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Run(benchmark::State& state, const Settings& settings, uint32_t rate) {
  const int buffers = int(std::ceil(kRunSeconds * rate / wave::bench::kClickRunFrames));
  const double cpuStart = CpuSeconds();
  for (auto _ : state) {
    if (!wave::bench::RecordClicks(
            settings, buffers, [](const int16_t*, int) {}, rate)) {
      state.SkipWithError("the bench's devices did not open");
      return;
    }
  }
  const double audio = double(state.iterations()) * buffers * wave::bench::kClickRunFrames / rate;
  state.counters["realtime_share"] = (CpuSeconds() - cpuStart) / audio;
}

void BM_FreeField44k(benchmark::State& state) {
  Run(state, Settings(), 44100);
}
BENCHMARK(BM_FreeField44k)->Unit(benchmark::kMillisecond);

void BM_Classroom44kRt60OneSecond(benchmark::State& state) {
  Settings s;
  s.room = wave::bench::RoomKind::Classroom;
  s.classroom.rt60 = 1.0;
  Run(state, s, 44100);
}
BENCHMARK(BM_Classroom44kRt60OneSecond)->Unit(benchmark::kMillisecond);

void BM_TwoSecondResponse96k(benchmark::State& state) {
  Settings s;
  s.room = wave::bench::RoomKind::File;
  s.responseFile = DecayingNoise(96000, 2.0);
  Run(state, s, 96000);
}
BENCHMARK(BM_TwoSecondResponse96k)->Unit(benchmark::kMillisecond);

// The longest response a file may hold, at the bench's highest rate.
void BM_TenSecondResponse192k(benchmark::State& state) {
  Settings s;
  s.room = wave::bench::RoomKind::File;
  s.responseFile = DecayingNoise(192000, wave::bench::kMaxResponseSeconds);
  Run(state, s, 192000);
}
BENCHMARK(BM_TenSecondResponse192k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  QCoreApplication app(argc, argv);  // the wave layer posts its notifications
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
