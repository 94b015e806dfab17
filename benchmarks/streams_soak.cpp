// SPDX-License-Identifier: GPL-3.0-or-later
// Soak of both streaming components on the bench's manual clock: one hour of
// audio (38,760 buffers of 4096 frames) played and recorded by owners that
// always accept. Checks that every buffer is handed over exactly once and in
// ring order, that the counters agree, and that the peak memory of the process
// after 60 minutes of audio is what it was after the first minute.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "audio/AudioIO.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Wave.h"

namespace {

// Plays a click at the head of each output buffer and looks for it in each recorded one. The fill
// and record handlers only count into a shared tally, and the main loop drives both streams by
// advancing the simulated clock one buffer at a time. Verdicts are reached after the loop, while
// the streams are still open, because the checks include how many buffers remain queued. Teardown
// follows, and only then is a failure reported.
constexpr int kFrames = 4096;
constexpr int32_t kBytes = kFrames * 4;
constexpr int kHourBuffers = 38760;  // 3600 s * 44100 / 4096, rounded up
constexpr int kMinuteBuffers = 646;  // 60 s * 44100 / 4096, rounded up

// Peak resident memory of the process in kB (VmHWM).
long PeakKb() {
  // VmHWM is a high-water mark that does not fall when memory is freed, so two equal readings mean
  // no new peak in between. The result is -1 if the line is absent.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Both streams need the same format: 16-bit stereo takes 4 bytes a frame, so 4096 frames make
// 16384 bytes.
void Configure(TAudioIO* io) {
  io->SetBufferSize(kBytes);
  io->SetFrameRate(44100);
  io->SetStereo(true);
  io->SetWaveDevice(0);
}

struct Tally {
  int64_t fills = 0;
  int64_t recorded = 0;
  int64_t outOfOrder = 0;
  int64_t badSizes = 0;
  int64_t missingClicks = 0;
};

void StreamsSoak(benchmark::State& state) {
  wave::SelectBackend(wave::Backend::Bench);
  wave::bench::SetClockMode(wave::bench::ClockMode::Manual);
  wave::bench::Settings settings;
  // Without noise, the sample at the click's arrival can be held to a fixed threshold.
  settings.noise = 0;
  wave::bench::Configure(settings);
  // The left microphone's delay, rounded to whole frames. It must stay below 4096, since it
  // indexes into a single recorded buffer.
  const int clickAt =
      static_cast<int>(std::lround(wave::bench::DelayFrames(settings, settings.left, 44100)));

  for (auto _ : state) {
    Tally tally;
    TAudioIn* in = new TAudioIn(nullptr);
    TAudioOut* out = new TAudioOut(nullptr);
    Configure(in);
    Configure(out);
    out->SetOnFillBuffer([&](void* buffer, int32_t& size) {
      if (size != kBytes) ++tally.badSizes;
      // The count before this fill picks the expected slot in the ring of four: the fifth fill
      // (fills = 4) must get Buffers[0] again.
      if (buffer != out->Buffers[tally.fills % 4]) ++tally.outOfOrder;
      auto* samples = static_cast<int16_t*>(buffer);
      std::memset(buffer, 0, static_cast<std::size_t>(size));
      // Samples are interleaved, so indexes 0 and 4 are the left channel of frames 0 and 2: a
      // positive pulse, then a negative one.
      samples[0] = 32767;
      samples[4] = -32767;
      ++tally.fills;
      return true;
    });
    in->SetOnBufferFilled([&](void* buffer, int32_t& size) {
      if (size != kBytes) ++tally.badSizes;
      if (buffer != in->Buffers[tally.recorded % 4]) ++tally.outOfOrder;
      const auto* samples = static_cast<const int16_t*>(buffer);
      // Twice the frame number is the left sample of that frame.
      if (samples[2 * clickAt] < 8000) ++tally.missingClicks;
      ++tally.recorded;
      return true;
    });

    const auto started = std::chrono::steady_clock::now();
    // If the input fails to launch, the output is not tried and the loop below runs no pass.
    bool launched = in->Launch(&in) && out->Launch(&out);
    long peakMinute = 0;
    for (int b = 0; launched && b < kHourBuffers; ++b) {
      wave::bench::Advance(kFrames);
      // b counts from zero, so the reading is taken once 646 buffers have passed, at b = 645.
      if (b + 1 == kMinuteBuffers) peakMinute = PeakKb();
    }
    // Delivers notifications still posted, so that the counters are final when read.
    QCoreApplication::sendPostedEvents();
    const long peakHour = PeakKb();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Every buffer that played was refilled: the hour of buffers and four still queued.
    const bool countersAgree = out->FillCount == kHourBuffers + 4 && out->InFlight == 4 &&
                               in->InFlight == 4 && tally.fills == out->FillCount;
    state.counters["buffers_played"] = static_cast<double>(out->ReturnedCount);
    state.counters["buffers_recorded"] = static_cast<double>(tally.recorded);
    state.counters["peak_kB_1min"] = static_cast<double>(peakMinute);
    state.counters["peak_kB_60min"] = static_cast<double>(peakHour);
    std::printf(
        "soak: %d buffers of audio in %.1f s wall time; played %d, filled %lld, recorded %lld; "
        "out of order %lld, bad sizes %lld, missing clicks %lld; peak memory %ld kB after 1 min, "
        "%ld kB after 60 min\n",
        kHourBuffers, seconds, out->ReturnedCount, static_cast<long long>(tally.fills),
        static_cast<long long>(tally.recorded), static_cast<long long>(tally.outOfOrder),
        static_cast<long long>(tally.badSizes), static_cast<long long>(tally.missingClicks),
        peakMinute, peakHour);

    std::string failure;
    // The first failing test names the failure, so a failed launch is not reported as lost
    // buffers.
    if (!launched)
      failure = "launch failed: " + in->FailureText + " / " + out->FailureText;
    else if (out->ReturnedCount != kHourBuffers || tally.recorded != kHourBuffers)
      failure = "not every buffer was handed over exactly once";
    else if (tally.outOfOrder || tally.badSizes || tally.missingClicks)
      failure = "buffers out of order, of the wrong size or without their click";
    else if (!countersAgree)
      failure = "counters disagree";
    else if (peakHour != peakMinute)
      failure = "peak memory grew after the first minute";

    // Both streams halt and their pending events are delivered before deletion, while the tally
    // the handlers refer to still exists.
    in->HaltNow();
    out->HaltNow();
    QCoreApplication::sendPostedEvents();
    delete out;
    delete in;
    // Deferred deletions are requested by type because no event loop is running here to carry them
    // out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
  }
}
BENCHMARK(StreamsSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
