// SPDX-License-Identifier: GPL-3.0-or-later
// Stamina of the measurement window: Start and Pause pressed again and again,
// 10,000 times on the real-time simulated bench and 1,000 times through
// PortAudio (the system's default devices; skipped without a sound input).
// Every 100th cycle waits until a recorded buffer has been plotted, so the
// streams really run; the others stop at once. After every Pause both streams
// must be closed and, once the notifications are in, no callback object may be
// left. Memory (resident and peak), open descriptors and threads are taken
// after the first cycles, half-way and at the end; they must not grow.
//
// build/release/benchmarks/window_stamina [--benchmark_filter=Bench|PortAudio]
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/scope/Main.h"
#include "audio/AudioIO.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Wave.h"

namespace {

constexpr int kWaitEvery = 100;         // cycles between ones that wait for a buffer
constexpr int kBufferWaitMs = 5000;     // at most, for that buffer
constexpr long kMemoryGrowthKb = 1024;  // allowed from half-way to the end

struct Usage {
  long residentKb = 0;
  long peakKb = 0;
  int descriptors = 0;
  int threads = 0;
};

long StatusField(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
    count -= 3;  // ".", ".." and the listing's own descriptor
  }
  return count;
}

Usage Now() {
  return {StatusField("VmRSS:"), StatusField("VmHWM:"), OpenDescriptors(),
          static_cast<int>(StatusField("Threads:"))};
}

void Pump() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int CallbackObjects(TForm1& form) {
  return static_cast<int>(form.findChildren<TCallBackWinOut*>().size() +
                          form.findChildren<TCallBackWinIn*>().size());
}

// Runs `cycles` Start/Pause cycles; an empty result, or what went wrong.
std::string RunCycles(benchmark::State& state, int cycles) {
  TForm1 form;
  form.show();
  int plotted = 0;
  const TBufferEvent plot = form.AudioIn1->OnBufferFilled();
  form.AudioIn1->SetOnBufferFilled([&](void* buffer, int32_t& size) {
    ++plotted;
    return plot(buffer, size);
  });

  Usage first, middle, last;
  int waits = 0;
  const auto started = std::chrono::steady_clock::now();
  for (int cycle = 0; cycle < cycles; ++cycle) {
    form.StartButton->click();
    if (!form.PauseButton->isVisible()) {
      return "cycle " + std::to_string(cycle) + ": no start: " + form.AudioIn1->FailureText +
             " / " + form.AudioOut1->FailureText;
    }
    if (cycle % kWaitEvery == 0) {
      const int before = plotted;
      QElapsedTimer clock;
      clock.start();
      while (plotted == before && clock.elapsed() < kBufferWaitMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
      }
      if (plotted == before) return "cycle " + std::to_string(cycle) + ": no buffer recorded";
      ++waits;
    } else {
      QCoreApplication::processEvents();
    }
    form.PauseButton->click();
    if (form.AudioIn1->IsOpen || form.AudioOut1->IsOpen || !form.StartButton->isVisible()) {
      return "cycle " + std::to_string(cycle) + ": a stream is still open after Pause";
    }
    Pump();
    if (CallbackObjects(form) != 0) {
      return "cycle " + std::to_string(cycle) + ": callback objects left behind";
    }
    if (!form.AudioMessage.isNull())
      return "cycle " + std::to_string(cycle) + ": a failure was shown";
    if (cycle + 1 == cycles / 100) first = Now();
    if (cycle + 1 == cycles / 2) middle = Now();
  }
  last = Now();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  state.counters["cycles"] = cycles;
  state.counters["ms_per_cycle"] = 1000.0 * seconds / cycles;
  state.counters["buffers_plotted"] = plotted;
  for (const auto& [name, usage] : {std::pair{"first", first}, {"middle", middle}, {"end", last}}) {
    state.counters[std::string("rss_kB_") + name] = static_cast<double>(usage.residentKb);
    state.counters[std::string("peak_kB_") + name] = static_cast<double>(usage.peakKb);
    state.counters[std::string("fds_") + name] = usage.descriptors;
    state.counters[std::string("threads_") + name] = usage.threads;
  }
  std::printf(
      "stamina: %d cycles (%d waited for a buffer, %d buffers plotted) in %.1f s, %.2f ms a "
      "cycle\n"
      "  after 1%%: resident %ld kB, peak %ld kB, %d descriptors, %d threads\n"
      "  half-way: resident %ld kB, peak %ld kB, %d descriptors, %d threads\n"
      "  end:      resident %ld kB, peak %ld kB, %d descriptors, %d threads\n",
      cycles, waits, plotted, seconds, 1000.0 * seconds / cycles, first.residentKb, first.peakKb,
      first.descriptors, first.threads, middle.residentKb, middle.peakKb, middle.descriptors,
      middle.threads, last.residentKb, last.peakKb, last.descriptors, last.threads);

  // Fewer is fine: Qt's pooled threads (and their descriptors) end when idle.
  if (last.descriptors > first.descriptors) return "open descriptors grew";
  if (last.threads > first.threads) return "threads grew";
  if (last.residentKb - middle.residentKb > kMemoryGrowthKb) return "resident memory grew";
  if (last.peakKb - middle.peakKb > kMemoryGrowthKb) return "peak memory grew";
  return "";
}

void Report(benchmark::State& state, const std::string& failure) {
  if (!failure.empty()) state.SkipWithError(failure.c_str());
}

void WindowStaminaBench(benchmark::State& state) {
  wave::SelectBackend(wave::Backend::Bench);
  wave::bench::SetClockMode(wave::bench::ClockMode::RealTime);
  for (auto _ : state) Report(state, RunCycles(state, static_cast<int>(state.range(0))));
}
BENCHMARK(WindowStaminaBench)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void WindowStaminaPortAudio(benchmark::State& state) {
  wave::SelectBackend(wave::Backend::PortAudio);
  if (wave::waveInGetNumDevs() == 0 || wave::waveOutGetNumDevs() == 0) {
    state.SkipWithError("no sound devices (start scripts/pulseaudio-start.sh)");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) Report(state, RunCycles(state, static_cast<int>(state.range(0))));
}
BENCHMARK(WindowStaminaPortAudio)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
