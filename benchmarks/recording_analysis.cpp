// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis of recordings made anywhere: sounds that are not our click (hand
// claps and ticks) at 44.1, 48 and 96 kHz, each with its own known fractional L->R
// delay, unequal gains and noise 35 dB below the weaker channel's peak, with and
// without an echo; 16-bit samples, as a WAV file holds them.
//
// Prints the accuracy table (scenario, sounds found and accepted, bias, rms and
// the Cramér-Rao bound of the whole sound, goal met or not), then times the
// analysis of one minute of 48 kHz stereo with Google Benchmark, from memory and
// from a WAV file (`--costs`: only the timings).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/Errors.h"
#include "measure/Measure.h"
#include "platform/soundfile/RecordingWriter.h"
#include "platform/soundfile/SoundFile.h"
#include "tests/measure/RecordingSignals.h"

namespace {

using measure::test::Planar;
using measure::test::Pulse;
using measure::test::Source;

constexpr int kSounds = 200;
constexpr double kSpacing = 0.15;  // s between sounds
constexpr double kNoiseDb = 35.0;  // below the weaker channel's peak

struct Kind {
  const char* name;
  Pulse (*make)(double rate, int k);
};

const Kind kKinds[] = {
    {"clap", [](double rate, int k) { return measure::test::Clap(rate, 100 + k % 16); }},
    {"tick", [](double rate, int) { return measure::test::Tick(rate); }},
};

struct Scenario {
  const Kind* kind;
  double rate;
  double gainRight;  // the left channel's level is 0.5
  bool echo;         // 2 ms behind, at 40 % of the direct sound
};

// Energy of the sound's slope in frames (central differences of the exact
// function), for the bound: var(delay) >= sigma^2 / energy per channel.
double SlopeEnergy(const Pulse& p, double level, double rate) {
  double e = 0;
  for (double t = -32; t < 0.03 * rate; t += 1.0) {
    const double d = level * (p(t + 1e-3) - p(t - 1e-3)) / 2e-3;
    e += d * d;
  }
  return e;
}

struct Row {
  int found = 0, accepted = 0;
  Errors errors;  // microseconds
  double crb = 0;
};

Row Run(const Scenario& s) {
  const double rate = s.rate, left = 0.5, right = 0.5 * s.gainRight;
  const double noise = std::min(left, right) * std::pow(10.0, -kNoiseDb / 20.0);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  std::vector<Source> l, r;
  std::vector<double> delays;
  double crb2 = 0;
  for (int k = 0; k < kSounds; ++k) {
    const Pulse p = s.kind->make(rate, k);
    const double at = (0.05 + kSpacing * k) * rate + fraction(random);
    const double delay = 0.0009 * rate + fraction(random);  // 0.9 ms and a fraction of a frame
    l.push_back({p, at, left});
    r.push_back({p, at + delay, right});
    if (s.echo) {
      l.push_back({p, at + 0.002 * rate, 0.4 * left});
      r.push_back({p, at + delay + 0.002 * rate, 0.4 * right});
    }
    delays.push_back(delay);
    crb2 += noise * noise * (1 / SlopeEnergy(p, left, rate) + 1 / SlopeEnergy(p, right, rate));
  }
  const int64_t frames = int64_t((0.1 + kSpacing * kSounds) * rate);
  const Planar rec = measure::test::Record(frames, rate, l, r, noise, 11);
  const measure::RecordingAnalysis a =
      measure::AnalyseRecording(rec.left.data(), rec.right.data(), rec.Frames(), rate);
  Row row;
  row.found = int(a.transients.size());
  row.crb = std::sqrt(crb2 / kSounds) / rate * 1e6;
  for (const measure::TransientReading& t : a.transients) {
    if (!t.delay.valid) continue;
    ++row.accepted;
    const int k = int(std::lround((t.transient.seconds - 0.05) / kSpacing));
    if (k < 0 || k >= kSounds) continue;
    row.errors.Add((t.delay.frames - delays[size_t(k)]) / rate * 1e6);
  }
  return row;
}

bool AccuracyTable() {
  std::printf(
      "Accuracy of zerdak analyse on recordings with sounds that are not our click:\n"
      "%d sounds each, every one with its own L->R delay of 0.9 ms plus a random fraction of a\n"
      "frame; left channel at half of full scale; noise %.0f dB below the weaker channel's\n"
      "peak; 16-bit samples. Echo: a copy 2 ms behind at 40 %%. Errors in microseconds; CRB: the\n"
      "Cramer-Rao bound of the whole sound (the 1 ms echo gate uses only part of it).\n"
      "Goal: |bias| <= 0.5 and rms <= 1, every sound found and accepted.\n\n",
      kSounds, kNoiseDb);
  std::printf("%-6s %6s %6s %-7s %6s %8s %8s %8s %8s  %s\n", "sound", "kHz", "gains", "echo",
              "found", "accepted", "bias", "rms", "CRB", "goal");
  bool allMet = true;
  for (const Kind& kind : kKinds) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
      for (double gain : {1.0, 1.0 / 3, 1.0 / 6}) {
        for (bool echo : {false, true}) {
          const Row row = Run({&kind, rate, gain, echo});
          const bool met = row.found == kSounds && row.accepted == kSounds &&
                           row.errors.n == kSounds && std::fabs(row.errors.Bias()) <= 0.5 &&
                           row.errors.Rms() <= 1.0;
          allMet = allMet && met;
          char gains[16];
          std::snprintf(gains, sizeof gains, "1:%.0f", 1 / gain);
          std::printf("%-6s %6.1f %6s %-7s %6d %8d %8.3f %8.3f %8.3f  %s\n", kind.name, rate / 1000,
                      gains, echo ? "2 ms" : "none", row.found, row.accepted, row.errors.Bias(),
                      row.errors.Rms(), row.crb, met ? "met" : "MISSED");
        }
      }
    }
  }
  return allMet;
}

// ---- Cost: one minute of 48 kHz stereo -----------------------------------------------

constexpr double kMinuteRate = 48000;

// Room noise 60 dB below full scale and a clap every 0.5 s (120 in all), the right
// channel 0.9 ms behind at a third of the left's level.
const Planar& Minute() {
  static const Planar minute = [] {
    std::vector<Source> l, r;
    for (int k = 0; k < 120; ++k) {
      const Pulse p = measure::test::Clap(kMinuteRate, 100 + k % 16);
      const double at = (0.25 + 0.5 * k) * kMinuteRate;
      l.push_back({p, at, 0.5});
      r.push_back({p, at + 43.37, 0.5 / 3});
    }
    return measure::test::Record(int64_t(60 * kMinuteRate), kMinuteRate, l, r, 0.001, 3);
  }();
  return minute;
}

// The minute as a 16-bit WAV file, written once and removed at exit.
class MinuteFile {
 public:
  static const std::string& Path() {
    static MinuteFile file;
    return file.path_;
  }

 private:
  MinuteFile() {
    char folder[] = "/tmp/zerdak-recording-bench-XXXXXX";
    folder_ = mkdtemp(folder);
    path_ = folder_ + "/minute.wav";
    const Planar& m = Minute();
    std::vector<int16_t> interleaved;
    for (size_t i = 0; i < m.left.size(); ++i) {
      interleaved.push_back(int16_t(std::lrint(m.left[i] * 32768.0f)));
      interleaved.push_back(int16_t(std::lrint(m.right[i] * 32768.0f)));
    }
    soundfile::RecordingWriter writer;
    writer.Open(path_, int(kMinuteRate), 2);
    writer.Write(interleaved.data(), m.left.size());
    writer.Stop();
  }
  ~MinuteFile() {
    unlink(path_.c_str());
    rmdir(folder_.c_str());
  }
  std::string folder_, path_;
};

// The CPU time of one iteration in % of a minute: seconds per iteration / 0.6 s.
void ReportShareOfAMinute(benchmark::State& state) {
  state.counters["percent_of_a_minute"] = benchmark::Counter(
      0.6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AnalyseMinuteFromMemory(benchmark::State& state) {
  const Planar& m = Minute();
  int64_t accepted = 0;
  for (auto _ : state) {
    const auto a =
        measure::AnalyseRecording(m.left.data(), m.right.data(), m.Frames(), kMinuteRate);
    accepted = a.accepted;
    benchmark::DoNotOptimize(a.delay.mean);
  }
  state.counters["accepted"] = double(accepted);
  ReportShareOfAMinute(state);
}
BENCHMARK(BM_AnalyseMinuteFromMemory)->Unit(benchmark::kMillisecond);

void BM_ReadAndAnalyseMinuteFromWav(benchmark::State& state) {
  const std::string& path = MinuteFile::Path();
  for (auto _ : state) {
    const soundfile::ReadResult read = soundfile::ReadRecording(path);
    const auto& rec = read.recording;
    benchmark::DoNotOptimize(
        measure::AnalyseRecording(rec.left.data(), rec.right.data(), rec.Frames(), rec.sampleRate)
            .delay.mean);
  }
  ReportShareOfAMinute(state);
}
BENCHMARK(BM_ReadAndAnalyseMinuteFromWav)->Unit(benchmark::kMillisecond);

// The pass over a minute without any sound to measure.
void BM_FindTransientsInAQuietMinute(benchmark::State& state) {
  const Planar quiet =
      measure::test::Record(int64_t(60 * kMinuteRate), kMinuteRate, {}, {}, 0.001, 5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        measure::FindTransients(quiet.left.data(), quiet.right.data(), quiet.Frames(), kMinuteRate)
            .size());
  }
  ReportShareOfAMinute(state);
}
BENCHMARK(BM_FindTransientsInAQuietMinute)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  benchmark::Initialize(&argc, argv);
  const bool costsOnly = argc > 1 && std::string(argv[1]) == "--costs";
  if (!costsOnly) {
    const bool met = AccuracyTable();
    std::printf("\naccuracy goal: %s\n\n", met ? "met" : "MISSED");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
