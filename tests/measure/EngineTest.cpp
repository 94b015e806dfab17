// SPDX-License-Identifier: GPL-3.0-or-later
// The engine over runs of recorded buffers: arrival times that depend only on the
// click's shape, verdicts, warnings and the run's statistics.
#include <gtest/gtest.h>

#include "Signals.h"
#include "measure/Measure.h"

namespace measure {
namespace {

using test::Source;
using test::Stereo;

constexpr double kRate = 44100;
constexpr int kFrames = 4096;

test::Pulse Click() {
  return test::Ringing(2500, 0.4, kRate);
}

// Runs `buffers` buffers with the click at `left` and `right` (onset frames) at the
// given levels and returns the engine's mean arrivals and delay.
struct RunResult {
  RunSummary summary;
  ClickReading last;
};
RunResult RunClicks(double left, double right, double levelL, double levelR, int buffers,
                    double noise = 0.0003) {
  Engine engine;
  for (int k = 0; k < buffers; ++k) {
    const auto s = Stereo(kFrames, {{Click(), left, levelL}}, {{Click(), right, levelR}}, noise, k);
    engine.Analyse(s.data(), kFrames);
  }
  return {engine.Summarise(), engine.Last()};
}

// Arrivals from separate runs (a new engine each: another program start) differ
// exactly by the shift of the click, whatever the level: every constant offset of
// the shape is the same in each run.
TEST(Engine, ArrivalsOfOneShapeDifferByTheShiftInAnyRunAndAtAnyLevel) {
  const RunResult base = RunClicks(800.0, 900.0, 0.3, 0.3, 24);
  ASSERT_EQ(base.summary.accepted, 24);
  struct Case {
    double shift, level;
  } cases[] = {{7.35, 0.3}, {0.5, 0.05}, {-120.9, 0.8}, {33.125, 0.06}};
  for (const Case& c : cases) {
    const RunResult r = RunClicks(800.0 + c.shift, 900.0 + c.shift, c.level, c.level, 24);
    ASSERT_EQ(r.summary.accepted, 24) << c.shift;
    const double ms = c.shift / kRate * 1000;
    EXPECT_NEAR(r.summary.left.mean - base.summary.left.mean, ms, 0.03 / kRate * 1000) << c.shift;
    EXPECT_NEAR(r.summary.right.mean - base.summary.right.mean, ms, 0.03 / kRate * 1000);
    EXPECT_NEAR(r.summary.delay.mean, 100.0 / kRate * 1000, 0.005 / kRate * 1000);
  }
}

TEST(Engine, ReadingHoldsArrivalsDelayAndLevels) {
  const RunResult r = RunClicks(1000.4, 1013.9, 0.4, 0.1, 20);
  const ClickReading& c = r.last;
  EXPECT_EQ(c.verdict, Verdict::kAccepted);
  EXPECT_EQ(c.warnings, kNoWarning);
  EXPECT_TRUE(c.left.valid && c.right.valid && c.delayValid);
  EXPECT_NEAR(c.delayFrames, 13.5, 0.01);
  EXPECT_NEAR(c.delayMs, 13.5 / kRate * 1000, 0.0003);
  EXPECT_NEAR(c.right.arrivalFrames - c.left.arrivalFrames, 13.5, 0.05);
  EXPECT_NEAR(c.left.peak / c.right.peak, 4.0, 0.1);
  EXPECT_GT(c.left.snrDb, 50);
  EXPECT_GT(c.left.match, 0.99);
  // The gate opens before the onset and the arrival lies inside it.
  EXPECT_LT(c.left.windowStart, c.left.onset);
  EXPECT_LT(c.left.windowStart, c.left.arrivalFrames);
  EXPECT_GT(c.left.windowStart + c.windowLength, c.left.arrivalFrames);
  EXPECT_EQ(r.summary.buffers, 20);
  EXPECT_EQ(r.summary.delay.n, 20);
  EXPECT_LT(r.summary.delay.std, 0.01 / kRate * 1000);
}

struct VerdictCase {
  const char* what;
  std::vector<Source> left, right;
  double noise;
  Verdict verdict;
  bool leftValid, rightValid;
};

TEST(Engine, VerdictsNameWhyABufferIsRejected) {
  const test::Pulse click = Click();
  const VerdictCase cases[] = {
      {"good", {{click, 500, 0.3}}, {{click, 520, 0.3}}, 0.0003, Verdict::kAccepted, true, true},
      {"silence", {}, {}, 0, Verdict::kNoClick, false, false},
      {"noise only", {}, {}, 0.01, Verdict::kNoClick, false, false},
      {"right silent", {{click, 500, 0.3}}, {}, 0.0003, Verdict::kOneChannelSilent, true, false},
      {"left silent", {}, {{click, 500, 0.3}}, 0.0003, Verdict::kOneChannelSilent, false, true},
      {"clipped", {{click, 500, 4}}, {{click, 520, 0.3}}, 0.0003, Verdict::kClipped, false, true},
      // The right click's envelope stands about 8 dB above the noise, short of the 10 dB.
      {"weak", {{click, 500, 0.3}}, {{click, 520, 0.01}}, 0.001, Verdict::kTooWeak, true, false},
      {"below -50 dBFS",
       {{click, 500, 0.002}},
       {{click, 520, 0.3}},
       0,
       Verdict::kTooWeak,
       false,
       true},
      {"at the start",
       {{click, -3, 0.3}},
       {{click, 520, 0.3}},
       0.0003,
       Verdict::kAtEdge,
       false,
       true},
      {"at the end",
       {{click, 500, 0.3}},
       {{click, kFrames - 20, 0.3}},
       0.0003,
       Verdict::kAtEdge,
       true,
       false},
  };
  for (const VerdictCase& c : cases) {
    Engine engine;
    const auto s = Stereo(kFrames, c.left, c.right, c.noise, 7);
    const ClickReading& r = engine.Analyse(s.data(), kFrames);
    EXPECT_EQ(r.verdict, c.verdict) << c.what << ": " << Describe(r.verdict);
    EXPECT_EQ(r.left.valid, c.leftValid) << c.what;
    EXPECT_EQ(r.right.valid, c.rightValid) << c.what;
    EXPECT_EQ(r.delayValid, c.verdict == Verdict::kAccepted) << c.what;
    const RunSummary run = engine.Summarise();
    EXPECT_EQ(run.accepted, c.verdict == Verdict::kAccepted ? 1 : 0) << c.what;
    EXPECT_EQ(run.left.n, c.leftValid ? 1 : 0) << c.what;
  }
}

TEST(Engine, DuplicatedMonoInputWarnsButIsMeasured) {
  Engine engine;
  const auto s = Stereo(kFrames, {{Click(), 700, 0.3}}, {{Click(), 700, 0.3}});
  const ClickReading& r = engine.Analyse(s.data(), kFrames);
  EXPECT_EQ(r.verdict, Verdict::kAccepted);
  EXPECT_EQ(r.warnings, kIdenticalChannels);
  EXPECT_NEAR(r.delayFrames, 0.0, 1e-6);
  // The same click with its own noise on each channel is not a copy.
  const auto t = Stereo(kFrames, {{Click(), 700, 0.3}}, {{Click(), 700, 0.3}}, 0.0003);
  EXPECT_EQ(engine.Analyse(t.data(), kFrames).warnings & kIdenticalChannels, 0u);
  EXPECT_EQ(engine.Summarise().warnings, kIdenticalChannels);
}

TEST(Engine, GainControlWarnsWhenTheLevelWanders) {
  Engine steady, wandering;
  uint32_t steadyWarnings = 0, wanderingWarnings = 0;
  for (int k = 0; k < 12; ++k) {
    const double level = 0.3 * std::pow(10.0, (k % 4) * 1.0 / 20);  // 0 .. 3 dB
    const auto a = Stereo(kFrames, {{Click(), 700, 0.3}}, {{Click(), 710, 0.3}}, 0.0003, k);
    const auto b = Stereo(kFrames, {{Click(), 700, level}}, {{Click(), 710, 0.3}}, 0.0003, k);
    steadyWarnings |= steady.Analyse(a.data(), kFrames).warnings;
    wanderingWarnings |= wandering.Analyse(b.data(), kFrames).warnings;
    EXPECT_EQ(wandering.Last().verdict, Verdict::kAccepted) << "a warning does not reject";
  }
  EXPECT_EQ(steadyWarnings, kNoWarning);
  EXPECT_EQ(wanderingWarnings, kLevelChanging);
}

// A playback clock 100 ppm fast brings the click 0.41 frames earlier in each
// 4096-frame buffer; the trend gives the drift and warns.
TEST(Engine, ClockDriftIsFoundFromTheTrendOfTheArrivals) {
  for (double ppm : {100.0, -40.0, 3.0}) {
    Engine engine;
    for (int k = 0; k < 30; ++k) {
      const double at = 1000.2 - k * kFrames * ppm * 1e-6;
      const auto s = Stereo(kFrames, {{Click(), at, 0.3}}, {{Click(), at + 5, 0.3}}, 0.0003, k);
      engine.Analyse(s.data(), kFrames);
    }
    const RunSummary run = engine.Summarise();
    ASSERT_TRUE(run.driftValid);
    EXPECT_NEAR(run.driftPpm, ppm, 1.0) << ppm;
    EXPECT_LT(run.driftUncertaintyPpm, 1.0);
    EXPECT_EQ((run.warnings & kClockDrift) != 0, std::fabs(ppm) > 10) << ppm;
    EXPECT_NEAR(run.delay.mean, 5 / kRate * 1000, 0.001) << "the delay is immune to drift";
  }
}

TEST(Engine, OutliersAreRejectedAndResetStartsANewRun) {
  Engine engine;
  for (int k = 0; k < 20; ++k) {
    const double delay = k == 7 ? 30.0 : 10.0;  // one buffer with a stray sound on the right
    const auto s = Stereo(kFrames, {{Click(), 900, 0.3}}, {{Click(), 900 + delay, 0.3}}, 0.0003, k);
    engine.Analyse(s.data(), kFrames);
  }
  RunSummary run = engine.Summarise();
  EXPECT_EQ(run.delay.n, 19);
  EXPECT_EQ(run.delay.outliers, 1);
  EXPECT_NEAR(run.delay.mean, 10 / kRate * 1000, 0.0005);
  engine.Reset();
  run = engine.Summarise();
  EXPECT_EQ(run.buffers, 0);
  EXPECT_FALSE(run.delay.valid);
  EXPECT_EQ(run.warnings, kNoWarning);
}

TEST(Engine, AnotherClickShapeIsLearntAnew) {
  Engine engine;
  for (int k = 0; k < 20; ++k) {
    const auto s = Stereo(kFrames, {{Click(), 900, 0.3}}, {{Click(), 910, 0.3}}, 0.0003, k);
    engine.Analyse(s.data(), kFrames);
  }
  const test::Pulse other = test::Gabor(6000, 0.05, kRate);
  int unlike = 0;
  for (int k = 0; k < 12; ++k) {
    const auto s = Stereo(kFrames, {{other, 900, 0.3}}, {{other, 910, 0.3}}, 0.0003, k);
    const ClickReading& r = engine.Analyse(s.data(), kFrames);
    unlike += r.left.state == ChannelState::kUnlike;
  }
  EXPECT_EQ(unlike, 7) << "eight in a row unlike the learnt click start a new one";
  EXPECT_EQ(engine.Last().verdict, Verdict::kAccepted);
  EXPECT_EQ(engine.LeftArrivals().Count(), 5) << "arrivals timed against the old click are gone";
}

TEST(Engine, UnusableSampleRateJudgesEveryBufferNoClick) {
  EngineConfig config;
  config.sampleRate = NAN;
  Engine engine(config);
  EXPECT_FALSE(engine.Usable());
  const auto s = Stereo(kFrames, {{Click(), 900, 0.3}}, {{Click(), 910, 0.3}});
  EXPECT_EQ(engine.Analyse(s.data(), kFrames).verdict, Verdict::kNoClick);
}

}  // namespace
}  // namespace measure
