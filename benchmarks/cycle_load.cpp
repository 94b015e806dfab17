// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement as a user runs it, on the real-time bench with the window
// offscreen, alone and with the analysis window open beside it: the process's
// CPU share while measuring and while stopped, the time from a recorded
// buffer's notification reaching the window's recording component to the end of
// the plot's copy onto the screen, and with the analysis window the time until
// it has taken its copy of the buffer too. The GUI thread's own share is given
// beside the process's: it is what the windows cost, without the simulated room.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/analysis/AnalysisWindow.h"
#include "app/run/MeasurementRun.h"
#include "app/scope/Main.h"
#include "app/startup/AnalysisHookup.h"
#include "audio/AudioIO.h"
#include "platform/numbers/Numbers.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Wave.h"

namespace {

// CPU seconds of the whole process (RUSAGE_SELF) or of the calling thread
// (RUSAGE_THREAD). The benchmark runs on the GUI thread, so the second leaves out
// the bench's clock thread, which stands in for the sound card and the room.
double CpuSeconds(int who = RUSAGE_SELF) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Runs the event loop as the program does (blocking until there is work).
void RunFor(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * (values.size() - 1) + 0.5);
  return values[at];
}

double Seconds(const char* variable, double fallback) {
  const char* value = std::getenv(variable);
  double seconds = 0;
  return value && numbers::ParseNumber(value, &seconds) && seconds > 0 ? seconds : fallback;
}

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Calls `handler` and notes how long it took, in microseconds, and when it began.
TBufferEvent Timed(TBufferEvent handler, std::vector<double>& durations, Clock::time_point& start) {
  return [handler, &durations, &start](void* Buffer, int32_t& Size) {
    start = Clock::now();
    const bool result = handler(Buffer, Size);
    durations.push_back(MicrosecondsSince(start));
    return result;
  };
}

void Measure(benchmark::State& state, bool withAnalysis) {
  const double measuring = Seconds("ZERDAK_BENCH_MEASURE_SECONDS", 30);
  const double stopped = Seconds("ZERDAK_BENCH_IDLE_SECONDS", 10);
  wave::SelectBackend(wave::Backend::Bench);
  for (auto _ : state) {
    TForm1 form;
    form.show();
    std::vector<double> latencies, whole;
    latencies.reserve(1024);
    whole.reserve(1024);
    // The plot is timed on its own; the run's engine and the analysis window,
    // which observe the run, take the buffer after it: `whole` ends once the
    // last observer has had it.
    Clock::time_point start;
    form.AudioIn1->SetOnBufferFilled(Timed(form.AudioIn1->OnBufferFilled(), latencies, start));
    std::unique_ptr<TAnalysisWindow> analysis;
    if (withAnalysis) {
      analysis = std::make_unique<TAnalysisWindow>();
      ConnectAnalysisWindow(form, *analysis);
      PlaceAnalysisWindow(form, *analysis);
      analysis->show();
      QObject::connect(form.Run, &MeasurementRun::BufferAnalysed, &form,
                       [&] { whole.push_back(MicrosecondsSince(start)); });
    }

    form.StartButton->click();
    RunFor(1.0);  // settle
    latencies.clear();
    whole.clear();
    double cpu = CpuSeconds();
    const double guiCpu = CpuSeconds(RUSAGE_THREAD);
    QElapsedTimer wall;
    wall.start();
    RunFor(measuring);
    const double measuringShare = (CpuSeconds() - cpu) / (wall.elapsed() / 1000.0);
    const double guiShare = (CpuSeconds(RUSAGE_THREAD) - guiCpu) / (wall.elapsed() / 1000.0);
    const auto buffers = static_cast<double>(latencies.size());
    form.PauseButton->click();

    RunFor(0.5);
    cpu = CpuSeconds();
    wall.restart();
    RunFor(stopped);
    const double stoppedShare = (CpuSeconds() - cpu) / (wall.elapsed() / 1000.0);

    state.counters["cpu_measuring_pct"] = measuringShare * 100;
    state.counters["cpu_gui_thread_pct"] = guiShare * 100;
    state.counters["cpu_stopped_pct"] = stoppedShare * 100;
    state.counters["buffers"] = buffers;
    state.counters["notify_to_screen_median_us"] = Percentile(latencies, 0.5);
    state.counters["notify_to_screen_p99_us"] = Percentile(latencies, 0.99);
    if (withAnalysis) {
      state.counters["with_analysis_median_us"] = Percentile(whole, 0.5);
      state.counters["with_analysis_p99_us"] = Percentile(whole, 0.99);
    }
  }
}

void BM_MeasuringOnTheRealTimeBench(benchmark::State& state) {
  Measure(state, false);
}
BENCHMARK(BM_MeasuringOnTheRealTimeBench)->Iterations(1)->Unit(benchmark::kSecond);

// The analysis window open and shown, refreshing at most every 200 ms.
void BM_MeasuringWithTheAnalysisWindowOpen(benchmark::State& state) {
  Measure(state, true);
}
BENCHMARK(BM_MeasuringWithTheAnalysisWindowOpen)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
