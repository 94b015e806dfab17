// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement engine in synthetic classrooms on the simulated bench, at the
// program's own cycle (a click every 4096 frames, so that every click arrives in
// the reverberation of the ones before): reverberation times 0.3, 0.6 and 1.0 s;
// microphones 0.1 to 2 m from the loudspeaker; a table under them or none; the
// loudspeaker pointing between the microphones, or at the left one with the right
// microphone 90 degrees to the side, its direct sound 6, 10 or 15 dB weaker than
// its strongest reflection. A small loudspeaker's response, the input level set
// so that the louder direct sound peaks at -6 dBFS, noise 35 dB below the weaker
// direct sound.
//
// For every room: the share of clicks accepted, the L->R delay's bias and rms
// against the bench's exact answer, the warnings, and the room's facts from its
// geometry (how far the weaker direct sound stands above the reverberation before
// it, measured in the recording; how soon the first reflection follows). Goals:
// at least 90 % of the clicks accepted where the direct sound stands 10 dB above
// the reverberation before it; bias <= 1 us and rms <= 2 us where the first
// reflection is at least 0.3 ms behind the direct sound; no result off by more
// than 5 us without a warning. Each room is a benchmark with these counters.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/Errors.h"
#include "measure/Measure.h"
#include "platform/wave/Classroom.h"
#include "tests/support/BenchClickRun.h"

namespace {

namespace bench = wave::bench;
namespace room = wave::room;

constexpr int kFrames = 4096;
constexpr double kRate = 44100;
constexpr int kWarmUp = 16;    // buffers before the reverberation is steady and the click learnt
constexpr int kMeasured = 64;  // buffers judged after them
constexpr double kNoiseBelowDb = 35;
constexpr double kLouderPeak =
    0.5;                          // the louder direct sound's peak: the input level set to -6 dBFS
constexpr int kEnvelopeHalf = 4;  // frames: the envelope is the RMS over 0.2 ms

struct Room {
  double rt60 = 0.6;
  double left = 0.1, right = 0.3;
  bool table = true;
  double weakerDb = 0;  // 0: the loudspeaker points between the microphones
};

struct Result {
  double directDb = 0;      // the weaker direct sound's envelope over the RMS before it
  double reflectionMs = 0;  // the first reflection behind the direct sound, either channel
  double accepted = 0;      // share of the measured clicks
  Errors error;             // of the accepted delays, us
  double runErrorUs = NAN;  // of the run's mean delay
  double runSemUs = NAN;    // the run's standard uncertainty of it
  double repeatedUs = 0;    // ... its share from what repeats under every click
  uint32_t warnings = 0;
  double offAxisDb = 0;
  double weakerByDb =
      0;  // how far the right microphone's strongest reflection stands above its direct sound
  double gateMs = 0;       // the mean echo gate of the accepted clicks
  int rejections[8] = {};  // of the measured clicks, by verdict
};

// The draws of the rooms' diffuse tails: the classroom's own, or those that
// --tails=LEFT,RIGHT names, to see how much a result owes to one draw.
uint32_t g_tailSeeds[2] = {room::Classroom().tailSeeds[0], room::Classroom().tailSeeds[1]};

bench::Settings SettingsFor(const Room& r, double offAxisDb) {
  bench::Settings s;
  s.classroom.tailSeeds[0] = g_tailSeeds[0];
  s.classroom.tailSeeds[1] = g_tailSeeds[1];
  s.room = bench::RoomKind::Classroom;
  s.response = bench::Response::Speaker;
  s.left = r.left;
  s.right = r.right;
  s.classroom.rt60 = r.rt60;
  s.classroom.table = r.table;
  if (r.weakerDb > 0) {
    s.classroom.aim = room::Aim::Left;
    s.classroom.angleDegrees = 90;
    s.classroom.offAxisDb = offAxisDb;
  }
  return s;
}

// How far the right microphone's strongest reflection stands above its direct sound.
double WeakerBy(const bench::Settings& s) {
  const room::ClassroomResponse r = room::MakeClassroom(bench::ClassroomFor(s), kRate);
  const room::MicrophoneResponse& m = r.microphone[1];
  return 20 * std::log10(m.strongestReflection.gain / m.direct.gain);
}

// The loudspeaker's front-to-back ratio that makes the right microphone's direct
// sound `weakerDb` weaker than its strongest reflection (bisection; the most the
// bench allows when that is not enough).
double OffAxisFor(const Room& r) {
  double low = 0, high = 60;
  if (WeakerBy(SettingsFor(r, high)) < r.weakerDb) return high;
  for (int i = 0; i < 20; ++i) {
    const double mid = 0.5 * (low + high);
    (WeakerBy(SettingsFor(r, mid)) < r.weakerDb ? low : high) = mid;
  }
  return high;
}

// A click's envelope top and sample peak per unit of direct-path gain: a click
// recorded in free field without noise, through the same loudspeaker response.
struct UnitClick {
  double envelope = 0, peak = 0;
};

UnitClick MeasureUnitClick() {
  bench::Settings s;
  s.response = bench::Response::Speaker;
  s.noise = 0;
  s.left = 1.0;
  s.right = 1.0;
  UnitClick unit;
  bench::RecordClicks(s, 2, [&](const int16_t* p, int frames) {
    for (int t = kEnvelopeHalf; t + kEnvelopeHalf < frames; ++t) {
      double power = 0;
      for (int k = -kEnvelopeHalf; k <= kEnvelopeHalf; ++k)
        power += std::pow(p[2 * (t + k)] / 32768.0, 2);
      unit.envelope = std::max(unit.envelope, std::sqrt(power / (2 * kEnvelopeHalf + 1)));
      unit.peak = std::max(unit.peak, std::fabs(p[2 * t] / 32768.0));
    }
  });
  unit.envelope /= 0.05 / 1.0;
  unit.peak /= 0.05 / 1.0;
  return unit;
}

Result Measure(const Room& r) {
  Result result;
  result.offAxisDb = r.weakerDb > 0 ? OffAxisFor(r) : 0;
  bench::Settings s = SettingsFor(r, result.offAxisDb);
  result.weakerByDb = WeakerBy(s);
  const room::ClassroomResponse facts = room::MakeClassroom(bench::ClassroomFor(s), kRate);
  double weakerGain = INFINITY, louderGain = 0, reflection = INFINITY;
  int weaker = 0;
  for (int c = 0; c < 2; ++c) {
    const room::MicrophoneResponse& m = facts.microphone[c];
    if (m.direct.gain < weakerGain) weakerGain = m.direct.gain, weaker = c;
    louderGain = std::max(louderGain, m.direct.gain);
    reflection = std::min(reflection, m.firstReflection.frames - m.direct.frames);
  }
  result.reflectionMs = reflection / kRate * 1000;
  // The input level a class would set: the louder click peaks at -6 dBFS.
  static const UnitClick unit = MeasureUnitClick();
  const double inputGain = kLouderPeak / (unit.peak * louderGain);
  s.gainLeft = s.gainRight = inputGain;
  weakerGain *= inputGain;
  s.noise = weakerGain * std::pow(10.0, -kNoiseBelowDb / 20);

  // The whole recording, to read what precedes each click.
  std::vector<int16_t> recording;
  bench::RecordClicks(s, kWarmUp + kMeasured, [&](const int16_t* p, int frames) {
    recording.insert(recording.end(), p, p + 2 * frames);
  });
  if (recording.size() < size_t(2) * kFrames * (kWarmUp + kMeasured)) return result;

  // The weaker direct sound against the RMS of the 2 ms before it.
  const double arrival = bench::ArrivalFrames(s, bench::MicrophoneDistance(s, weaker), 0, kRate);
  double before = 0;
  int counted = 0;
  for (int k = kWarmUp; k < kWarmUp + kMeasured; ++k) {
    const int end = int(std::floor(k * kFrames + arrival)) - 1;
    for (int f = end - int(0.002 * kRate); f < end; ++f, ++counted)
      before += std::pow(recording[size_t(2 * f + weaker)] / 32768.0, 2);
  }
  result.directDb = 20 * std::log10(weakerGain * unit.envelope / std::sqrt(before / counted));

  const double truthMs = bench::LeftToRightFrames(s, kRate) / kRate * 1000;
  measure::Engine engine;
  int accepted = 0;
  for (int k = 0; k < kWarmUp + kMeasured; ++k) {
    if (k == kWarmUp) engine.Reset();
    const measure::ClickReading& reading =
        engine.Analyse(recording.data() + size_t(2) * k * kFrames, kFrames);
    if (k < kWarmUp) continue;
    ++result.rejections[std::clamp(int(reading.verdict), 0, 7)];
    if (reading.verdict != measure::Verdict::kAccepted) continue;
    ++accepted;
    result.error.Add((reading.delayMs - truthMs) * 1000);
    result.gateMs += reading.windowLength / kRate * 1000;
  }
  const measure::RunSummary run = engine.Summarise();
  result.accepted = double(accepted) / kMeasured;
  if (accepted > 0) result.gateMs /= accepted;
  result.warnings = run.warnings;
  if (run.delay.valid) result.runErrorUs = (run.delay.mean - truthMs) * 1000;
  if (run.delay.spread) result.runSemUs = run.delay.sem * 1000;
  result.repeatedUs = run.repeatedMs * 1000;
  return result;
}

std::vector<Room> Grid() {
  std::vector<Room> rooms;
  const double pairs[][2] = {{0.1, 0.3}, {0.3, 0.6}, {0.5, 1.0}, {1.0, 2.0}};
  for (double rt60 : {0.3, 0.6, 1.0})
    for (const auto& pair : pairs)
      for (bool table : {true, false})
        for (double weaker : {0.0, 6.0, 10.0, 15.0})
          rooms.push_back({rt60, pair[0], pair[1], table, weaker});
  return rooms;
}

std::string WarningNames(uint32_t warnings) {
  std::string names;
  for (uint32_t bit = 1; bit & measure::kAllWarnings; bit <<= 1) {
    if (warnings & bit)
      names += (names.empty() ? "" : "; ") + std::string(measure::Describe(measure::Warning(bit)));
  }
  return names.empty() ? "-" : names;
}

struct Goals {
  int accepted = 0, acceptedOf = 0, accurate = 0, accurateOf = 0, noResult = 0, unwarned = 0;
  int overconfident = 0;  // runs off by more than three of their standard uncertainties
};

void PrintRow(const Room& r, const Result& x, Goals& goals) {
  const bool clear = x.directDb >= 10;
  const bool separable = x.reflectionMs >= 0.3;
  const bool acceptedMet = !clear || x.accepted >= 0.9;
  const bool measured = x.error.n > 0;
  const bool accurateMet =
      !separable || !measured || (std::fabs(x.error.Bias()) <= 1 && x.error.Rms() <= 2);
  const bool off = !(std::fabs(x.runErrorUs) <= 5);  // NaN (nothing measured) is no result
  const bool unwarned = off && std::isfinite(x.runErrorUs) && x.warnings == 0;
  const bool overconfident = std::fabs(x.runErrorUs) > 3 * x.runSemUs;  // false without both
  goals.overconfident += overconfident;
  goals.acceptedOf += clear;
  goals.accepted += clear && acceptedMet;
  goals.accurateOf += separable && measured;
  goals.accurate += separable && measured && accurateMet;
  goals.noResult += !measured;
  goals.unwarned += unwarned;
  char aim[32];
  if (r.weakerDb > 0) {
    std::snprintf(aim, sizeof aim, "left -%.0f: %.0f dB", r.weakerDb, x.offAxisDb);
  } else {
    std::snprintf(aim, sizeof aim, "between");
  }
  std::printf(
      "%4.1f s  %4.2f %4.2f m  %-5s  %-17s  %+6.1f dB  %6.1f dB  %5.2f ms  %5.2f ms  %5.1f %%  "
      "%7.2f  %7.2f  "
      "%8.2f  %6.2f  %6.2f  %s%s%s%s  %s\n",
      r.rt60, r.left, r.right, r.table ? "table" : "none", aim, -x.weakerByDb, x.directDb,
      x.reflectionMs, x.gateMs, 100 * x.accepted, x.error.Bias(), x.error.Rms(), x.runErrorUs,
      x.runSemUs, x.repeatedUs, acceptedMet ? "" : "[accepted MISSED] ",
      accurateMet ? "" : "[accuracy MISSED] ", unwarned ? "[off without a warning] " : "",
      overconfident ? "[off by > 3 u] " : "", WarningNames(x.warnings).c_str());
  for (int v = 1; v < 8; ++v) {
    if (x.rejections[v] > 0)
      std::printf("          rejected %d: %s\n", x.rejections[v],
                  measure::Describe(measure::Verdict(v)));
  }
}

void BM_Classroom(benchmark::State& state, Room room) {
  Result x;
  for (auto _ : state) x = Measure(room);
  state.counters["direct_db"] = x.directDb;
  state.counters["reflection_ms"] = x.reflectionMs;
  state.counters["accepted"] = x.accepted;
  state.counters["bias_us"] = x.error.Bias();
  state.counters["rms_us"] = x.error.Rms();
  state.counters["run_error_us"] = x.runErrorUs;
  state.counters["run_u_us"] = x.runSemUs;
  state.counters["repeated_us"] = x.repeatedUs;
  state.counters["warnings"] = x.warnings;
  state.counters["gate_ms"] = x.gateMs;
  state.counters["weaker_by_db"] = x.weakerByDb;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  benchmark::Initialize(&argc, argv);
  // --table: only the table; --counters: only the benchmarks with their counters;
  // then --tails=LEFT,RIGHT (numbers, also 0x...) for other draws of the tails.
  const std::string mode = argc > 1 ? argv[1] : "";
  for (int i = 1; i < argc; ++i) {
    int left = 0, right = 0;
    if (std::sscanf(argv[i], "--tails=%i,%i", &left, &right) == 2) {
      g_tailSeeds[0] = uint32_t(left);
      g_tailSeeds[1] = uint32_t(right);
    }
  }
  if (mode != "--counters") {
    std::printf(
        "Classrooms on the bench, a click every %d frames, response=speaker, the louder direct "
        "sound peaking at %.0f dBFS, noise %.0f dB below the weaker direct sound, %d clicks "
        "judged after %d.\n"
        "aim: where the loudspeaker points, and for the left the asked weakness of the right "
        "direct sound and the loudspeaker's front-to-back ratio that gives it (60 dB at most); "
        "R direct = the right direct sound against its strongest reflection; "
        "direct = the weaker direct sound's envelope over the RMS of the 2 ms before it; "
        "reflection = the first reflection behind the direct sound; delay errors in us against "
        "the bench's exact answer (bias and rms of the accepted clicks, and of the run's "
        "mean); u = the run's standard uncertainty of its mean delay, repeat = its share from "
        "what repeats under every click (the reverberation of the clicks before). Tails drawn "
        "with %#x, %#x.\n\n",
        kFrames, 20 * std::log10(kLouderPeak), kNoiseBelowDb, kMeasured, kWarmUp, g_tailSeeds[0],
        g_tailSeeds[1]);
    std::printf(
        " rt60  left right   table  aim: offaxis       R direct   direct     refl.      gate      "
        "accepted  "
        "bias     rms "
        "    run err    u      repeat   warnings\n");
    Goals goals;
    for (const Room& r : Grid()) PrintRow(r, Measure(r), goals);
    std::printf(
        "\naccepted >= 90 %% where the direct sound stands 10 dB above: %d of %d rooms\n"
        "bias <= 1 us and rms <= 2 us where the first reflection is 0.3 ms or more behind: %d of "
        "%d rooms\n"
        "no click accepted (the reading says why): %d rooms\n"
        "off by more than 5 us without a warning: %d rooms\n"
        "off by more than three standard uncertainties (u) of the run: %d rooms\n\n",
        goals.accepted, goals.acceptedOf, goals.accurate, goals.accurateOf, goals.noResult,
        goals.unwarned, goals.overconfident);
  }
  if (mode != "--table") {
    for (const Room& r : Grid()) {
      char name[96];
      std::snprintf(name, sizeof name, "BM_Classroom/rt60:%.1f/mics:%.1f-%.1f/%s/weaker:%.0f",
                    r.rt60, r.left, r.right, r.table ? "table" : "none", r.weakerDb);
      benchmark::RegisterBenchmark(name, BM_Classroom, r)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
