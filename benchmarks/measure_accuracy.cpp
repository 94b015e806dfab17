// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement engine against the simulated room, which knows every exact
// answer: the click streams through the wave layer on the bench's manual clock
// (4096-frame buffers at 44.1 kHz, the click at the start of every output buffer,
// as the window plays it), and every recorded buffer goes through the engine.
//
// Prints the accuracy table (scenario, bias, rms and the Cramér-Rao bound, goal
// met or not) for each way of placing the correlation peak, the result of a
// five-distance series, and then times the engine with Google Benchmark
// (`--costs`: only the timings).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/Errors.h"
#include "measure/Measure.h"
#include "measure/Scan.h"
#include "platform/wave/Classroom.h"
#include "tests/support/BenchClickRun.h"

namespace {

constexpr int kFrames = 4096;
constexpr double kRate = 44100;
// Records `buffers` buffers with settings `s`.
std::vector<std::vector<int16_t>> Record(const wave::bench::Settings& s, int buffers) {
  std::vector<std::vector<int16_t>> out;
  wave::bench::RecordClicks(
      s, buffers, [&](const int16_t* p, int frames) { out.emplace_back(p, p + 2 * frames); });
  return out;
}

double Peak(const std::vector<int16_t>& b, int c) {
  double peak = 0;
  for (size_t i = c; i < b.size(); i += 2) peak = std::max(peak, std::fabs(b[i] / 32768.0));
  return peak;
}

// Derivative energy of channel c within the gate around its exact arrival, by the
// five-point stencil (accurate well past the 8 kHz band edge).
double SlopeEnergy(const std::vector<int16_t>& b, int c, double arrival) {
  const int from = int(std::floor(arrival)) - 7, to = int(std::ceil(arrival + 0.001 * kRate));
  auto x = [&](int n) { return b[2 * n + c] / 32768.0; };
  double e = 0;
  for (int n = std::max(from, 2); n <= std::min(to, kFrames - 3); ++n) {
    const double d = (-x(n + 2) + 8 * x(n + 1) - 8 * x(n - 1) + x(n - 2)) / 12.0;
    e += d * d;
  }
  return e;
}

const char* Name(measure::Interpolation i) {
  switch (i) {
    case measure::Interpolation::kSinc:
      return "sinc";
    case measure::Interpolation::kCosine:
      return "cosine";
    default:
      return "parabolic";
  }
}

constexpr int kBuffers = 216;  // the first 16 learn the click; 200 are judged
constexpr int kLearn = 16;

struct Scenario {
  double gainRight;
  bool wall;
};

bool AccuracyTable() {
  using wave::bench::Settings;
  const measure::Interpolation kinds[] = {measure::Interpolation::kSinc,
                                          measure::Interpolation::kCosine,
                                          measure::Interpolation::kParabolic};
  const Scenario scenarios[] = {{1, false}, {1.0 / 3, false}, {1.0 / 6, false},
                                {1, true},  {1.0 / 3, true},  {1.0 / 6, true}};
  std::printf(
      "Accuracy, response=speaker, left 0.20 m, right 0.50 m, noise 35 dB below the weaker "
      "peak,\n%d buffers each (after %d that learn the click); errors in microseconds.\n"
      "The wall puts the right microphone's echo 1.0 ms behind its direct sound.\n"
      "Arrival: offset = the constant from the click's shape (goes into a series' intercept),\n"
      "spread = rms about it. Goals: delay |bias| <= 0.5 and rms <= 1; arrival spread <= 2.\n"
      "With the wall, a row with the window reaching 3 ms past the onset shows what the\n"
      "1 ms echo gate keeps out.\n\n",
      kBuffers - kLearn, kLearn);
  std::printf("%-22s %-9s %8s %8s %8s | %8s %8s %8s | %8s %8s %8s %s\n", "scenario", "interp",
              "d.bias", "d.rms", "d.CRB", "L.offs", "L.sprd", "L.CRB", "R.offs", "R.sprd", "R.CRB",
              "goal");
  bool allMet = true;
  for (const Scenario& sc : scenarios) {
    Settings s;
    s.response = wave::bench::Response::Speaker;
    s.left = 0.20;
    s.right = 0.50;
    s.gainRight = sc.gainRight;
    s.wall = sc.wall ? s.right + wave::bench::SpeedOfSound(s) * 0.0005 : 0.0;
    s.noise = 0;
    const std::vector<int16_t> clean = Record(s, 2).back();
    const double exactL = wave::bench::ArrivalFrames(s, s.left, 0, kRate);
    const double exactR = wave::bench::ArrivalFrames(s, s.right, 0, kRate);
    const double weaker = std::min(Peak(clean, 0), Peak(clean, 1));
    s.noise = weaker * std::pow(10.0, -35.0 / 20.0);
    const double sigma2 = s.noise * s.noise + 1.0 / (12.0 * 32768.0 * 32768.0);
    const double crbL = std::sqrt(sigma2 / SlopeEnergy(clean, 0, exactL)) / kRate * 1e6;
    const double crbR = std::sqrt(sigma2 / SlopeEnergy(clean, 1, exactR)) / kRate * 1e6;
    const double crbD = std::hypot(crbL, crbR);
    const double exactDelay = wave::bench::LeftToRightFrames(s, kRate);

    // The three placements of the peak, and the sinc one with a window reaching
    // 3 ms past the onset: what the echo gate keeps out.
    std::vector<measure::Engine> engines;
    for (int k = 0; k < 4; ++k) {
      measure::EngineConfig config;
      config.estimator.interpolation = k < 3 ? kinds[k] : measure::Interpolation::kSinc;
      if (k == 3) config.estimator.echoGateMs = 3.0;
      engines.emplace_back(config);
    }
    Errors delay[4], left[4], right[4];
    int index = 0, rejected = 0;
    wave::bench::RecordClicks(s, kBuffers, [&](const int16_t* p, int frames) {
      for (int k = 0; k < 4; ++k) {
        const measure::ClickReading& r = engines[k].Analyse(p, frames);
        if (index < kLearn) continue;
        if (r.verdict != measure::Verdict::kAccepted) {
          rejected += k == 0;
          continue;
        }
        delay[k].Add((r.delayFrames - exactDelay) / kRate * 1e6);
        left[k].Add((r.left.arrivalFrames - exactL) / kRate * 1e6);
        right[k].Add((r.right.arrivalFrames - exactR) / kRate * 1e6);
      }
      ++index;
    });
    char name[64];
    std::snprintf(name, sizeof name, "gains 1:%.0f %s", 1.0 / sc.gainRight,
                  sc.wall ? "wall" : "no wall");
    for (int k = 0; k < 3; ++k) {
      const bool met = std::fabs(delay[k].Bias()) <= 0.5 && delay[k].Rms() <= 1.0 &&
                       left[k].Spread() <= 2.0 && right[k].Spread() <= 2.0 &&
                       delay[k].n == kBuffers - kLearn;
      if (k == 0) allMet = allMet && met;
      std::printf("%-22s %-9s %8.3f %8.3f %8.3f | %8.2f %8.3f %8.3f | %8.2f %8.3f %8.3f %s\n",
                  k == 0 ? name : "", Name(kinds[k]), delay[k].Bias(), delay[k].Rms(), crbD,
                  left[k].Bias(), left[k].Spread(), crbL, right[k].Bias(), right[k].Spread(), crbR,
                  met ? "met" : "MISSED");
    }
    if (sc.wall) {
      std::printf("%-22s %-9s %8.3f %8.3f %8.3f | %8.2f %8.3f %8.3f | %8.2f %8.3f %8.3f %s\n", "",
                  "3ms gate", delay[3].Bias(), delay[3].Rms(), crbD, left[3].Bias(),
                  left[3].Spread(), crbL, right[3].Bias(), right[3].Spread(), crbR,
                  "(the echo inside the window)");
    }
    if (rejected > 0) std::printf("  (%d buffers rejected)\n", rejected);
  }
  return allMet;
}

// One microphone at five distances; its arrival times fitted to t = d / c + t0.
bool Series() {
  using wave::bench::Settings;
  const double distances[] = {0.10, 0.20, 0.30, 0.40, 0.50};
  Settings s;
  s.response = wave::bench::Response::Speaker;
  s.right = 0.80;
  s.left = 0.50;
  s.noise = 0;
  const double weakest = Peak(Record(s, 2).back(), 0);
  s.noise = weakest * std::pow(10.0, -35.0 / 20.0);
  measure::Engine kept;  // one engine: the learnt click kept from distance to distance
  std::vector<measure::SeriesPoint> keptPoints, freshPoints;
  for (double d : distances) {
    s.left = d;
    measure::Engine fresh;  // a new run, as a new program start would be
    kept.Reset();
    wave::bench::RecordClicks(s, 60, [&](const int16_t* p, int frames) {
      kept.Analyse(p, frames);
      fresh.Analyse(p, frames);
    });
    keptPoints.push_back({d, kept.Summarise().left.mean, measure::PointKind::kLeftArrival});
    freshPoints.push_back({d, fresh.Summarise().left.mean, measure::PointKind::kLeftArrival});
  }
  const double c = wave::bench::SpeedOfSound(s);
  bool met = true;
  std::printf(
      "\nDistance series: left microphone at 0.10 ... 0.50 m, 60 buffers each, "
      "response=speaker, noise 35 dB below the click at 0.50 m. Bench c = %.4f m/s.\n",
      c);
  for (int k = 0; k < 2; ++k) {
    const measure::SeriesFit fit = measure::FitSeries(k == 0 ? keptPoints : freshPoints);
    const double deviation = (fit.speed - c) / c * 100;
    const bool ok = fit.valid && std::fabs(deviation) <= 0.1;
    met = met && ok;
    std::printf(
        "  %-34s c = %.4f +- %.4f m/s (%+.4f %%), t0 = %.5f +- %.5f ms, R^2 = %.9f, "
        "far point %d: %s\n",
        k == 0 ? "one engine, reset between points:" : "a new engine for every point:", fit.speed,
        fit.speedUncertainty, deviation, fit.offsetMs, fit.offsetUncertaintyMs, fit.rSquared,
        fit.farPoint, ok ? "met (<= 0.1 %)" : "MISSED");
  }
  return met;
}

// ---- Cost ----

std::vector<std::vector<int16_t>>& Recorded() {
  static std::vector<std::vector<int16_t>> buffers;
  return buffers;
}

void BM_EngineAnalysePerBuffer(benchmark::State& state) {
  const auto& buffers = Recorded();
  measure::EngineConfig config;
  config.estimator.interpolation = static_cast<measure::Interpolation>(state.range(0));
  measure::Engine engine(config);
  size_t i = 0;
  for (auto _ : state) {
    const auto& b = buffers[i++ % buffers.size()];
    benchmark::DoNotOptimize(engine.Analyse(b.data(), kFrames).delayFrames);
    if (engine.Delays().Count() > 100000) engine.Reset();
  }
  state.SetLabel(Name(config.estimator.interpolation));
}
BENCHMARK(BM_EngineAnalysePerBuffer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A silent buffer: the pass over the samples, and nothing to time.
void BM_EngineSilentBuffer(benchmark::State& state) {
  const std::vector<int16_t> silence(2 * kFrames, 0);
  measure::Engine engine;
  for (auto _ : state) benchmark::DoNotOptimize(engine.Analyse(silence.data(), kFrames).verdict);
}
BENCHMARK(BM_EngineSilentBuffer)->Unit(benchmark::kMicrosecond);

// Noise and no click, as between clicks in a room: room noise is Gaussian (the
// bench's is uniform and never stands out), so that now and then a sample stands
// out of it and the search for a first arrival has to look at it.
void BM_EngineNoiseBuffer(benchmark::State& state) {
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0.0, 0.002 * 32768);
  std::vector<std::vector<int16_t>> buffers(8, std::vector<int16_t>(2 * kFrames));
  for (auto& b : buffers)
    for (int16_t& v : b) v = int16_t(std::clamp(std::lround(noise(random)), -32768L, 32767L));
  measure::Engine engine;
  size_t i = 0;
  for (auto _ : state) {
    const auto& b = buffers[i++ % buffers.size()];
    benchmark::DoNotOptimize(engine.Analyse(b.data(), kFrames).verdict);
  }
}
BENCHMARK(BM_EngineNoiseBuffer)->Unit(benchmark::kMicrosecond);

// A reverberant classroom (rt60 1 s, microphones 0.5 and 1 m away, a table) at
// the program's cycle: every click arrives in the reverberation of the ones
// before. 0: the loudspeaker points between the microphones and the clicks are
// accepted; 1: it points at the left one, the right one 90 degrees aside hears
// its click lost in the reverberation, and the search for it runs through the
// buffer.
void BM_EngineClassroomBuffer(benchmark::State& state) {
  wave::bench::Settings s;
  s.room = wave::bench::RoomKind::Classroom;
  s.response = wave::bench::Response::Speaker;
  s.left = 0.5;
  s.right = 1.0;
  s.noise = 0.0005;
  s.classroom.rt60 = 1.0;
  if (state.range(0) == 1) {
    s.classroom.aim = wave::room::Aim::Left;
    s.classroom.angleDegrees = 90;
    s.classroom.offAxisDb = 60;
  }
  std::vector<std::vector<int16_t>> buffers = Record(s, 48);
  buffers.erase(buffers.begin(), buffers.begin() + 16);  // until the reverberation is steady
  measure::Engine engine;
  size_t i = 0;
  for (auto _ : state) {
    const auto& b = buffers[i++ % buffers.size()];
    benchmark::DoNotOptimize(engine.Analyse(b.data(), kFrames).verdict);
    if (engine.Delays().Count() > 100000) engine.Reset();
  }
}
BENCHMARK(BM_EngineClassroomBuffer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The pass over the samples alone.
void BM_ScanBuffer(benchmark::State& state) {
  const auto& b = Recorded()[3];
  for (auto _ : state) benchmark::DoNotOptimize(measure::ScanBuffer(b.data(), kFrames));
}
BENCHMARK(BM_ScanBuffer)->Unit(benchmark::kMicrosecond);

void BM_SummariseRun(benchmark::State& state) {
  const auto& buffers = Recorded();
  measure::Engine engine;
  for (int64_t k = 0; k < state.range(0); ++k)
    engine.Analyse(buffers[k % buffers.size()].data(), kFrames);
  for (auto _ : state) benchmark::DoNotOptimize(engine.Summarise().delay.mean);
}
BENCHMARK(BM_SummariseRun)->Arg(30)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DelayAroundTransient(benchmark::State& state) {
  const auto& b = Recorded()[3];
  const double at = wave::bench::ArrivalFrames(wave::bench::Current(), 0.20, 0, kRate);
  for (auto _ : state)
    benchmark::DoNotOptimize(measure::DelayAround(b.data(), kFrames, kRate, at, {}).frames);
}
BENCHMARK(BM_DelayAroundTransient)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  benchmark::Initialize(&argc, argv);
  // --costs: only the timings.
  const bool costsOnly = argc > 1 && std::string(argv[1]) == "--costs";
  if (!costsOnly) {
    const bool accurate = AccuracyTable();
    const bool series = Series();
    std::printf("\naccuracy goals: %s; series goal: %s\n\n", accurate ? "met" : "MISSED",
                series ? "met" : "MISSED");
  }
  wave::bench::Settings s;
  s.response = wave::bench::Response::Speaker;
  s.left = 0.20;
  s.right = 0.50;
  s.noise = 0.002;
  Recorded() = Record(s, 32);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
