// SPDX-License-Identifier: GPL-3.0-or-later
// The L->R delay against signals with exactly known fractional delays: every way
// of placing the peak, unequal levels, echoes behind the gate, other sample rates
// and both sample types.
#include <gtest/gtest.h>

#include "Signals.h"
#include "measure/Measure.h"

namespace measure {
namespace {

using test::Source;
using test::Stereo;

struct Case {
  const char* name;
  Interpolation interpolation;
  double tolerance;  // frames, noise-free
};

// Plain parabolic placement pulls towards whole frames; the sinc one does not.
TEST(Delay, FractionalDelaysAreFoundToASmallFractionOfAFrame) {
  const double rate = 44100;
  const Case cases[] = {{"sinc", Interpolation::kSinc, 0.002},
                        {"cosine", Interpolation::kCosine, 0.01},
                        {"parabolic", Interpolation::kParabolic, 0.02}};
  const test::Pulse pulses[] = {test::Gabor(3000, 0.1, rate), test::Ringing(2500, 0.4, rate)};
  for (const Case& c : cases) {
    EstimatorOptions options;
    options.interpolation = c.interpolation;
    for (const test::Pulse& pulse : pulses) {
      for (double fraction = 0; fraction < 1.0; fraction += 0.125) {
        const double at = 1000.3, delay = 13.0 + fraction;
        const auto s = Stereo(4096, {{pulse, at, 0.5}}, {{pulse, at + delay, 0.5}});
        const DelayReading r = DelayAround(s.data(), 4096, rate, at, options);
        ASSERT_TRUE(r.valid) << c.name << " " << Describe(r.verdict);
        EXPECT_NEAR(r.frames, delay, c.tolerance) << c.name << " fraction " << fraction;
        EXPECT_NEAR(r.ms, delay / rate * 1000, c.tolerance / rate * 1000);
        EXPECT_GT(r.correlation, 0.99);
      }
    }
  }
}

TEST(Delay, LevelDifferencesAndNegativeDelaysDoNotMoveTheResult) {
  const double rate = 48000;
  const test::Pulse pulse = test::Ringing(2500, 0.4, rate);
  for (double delay : {-25.37, -0.5, 0.0, 0.25, 40.81}) {
    for (double gain : {1.0, 1.0 / 6, 6.0}) {
      const double at = 2000.6;
      const auto s =
          Stereo(4096, {{pulse, at, 0.12}}, {{pulse, at + delay, std::min(0.9, 0.12 * gain)}});
      const DelayReading r = DelayAround(s.data(), 4096, rate, at - 30, EstimatorOptions());
      ASSERT_TRUE(r.valid) << delay << " " << gain << ": " << Describe(r.verdict);
      EXPECT_NEAR(r.frames, delay, 0.005) << "gain " << gain;
    }
  }
}

// A reflection behind the direct sound, as strong as half of it, on either
// channel or both, leaves the delay where it was: the echo gate closes where the
// earlier reflection begins, however long the longest gate, and a reflection
// within the shortest gate is said.
TEST(Delay, EchoesBehindTheGateDoNotMoveTheResult) {
  const double rate = 44100;
  const test::Pulse pulse = test::Ringing(3000, 0.3, rate);
  const double at = 1500.25, delay = 9.4;
  struct Case {
    double echoMs, longestGateMs;
  } cases[] = {{0.6, 1.0}, {1.0, 1.0}, {1.3, 1.0}, {2.0, 1.0}, {5.0, 1.0},
               {0.6, 3.0}, {1.0, 3.0}, {2.0, 3.0}, {1.0, 10.0}};
  for (const Case& c : cases) {
    const double echo = c.echoMs * rate / 1000;
    const std::vector<Source> left = {{pulse, at, 0.3}, {pulse, at + echo + 3.1, 0.15}};
    const std::vector<Source> right = {{pulse, at + delay, 0.3}, {pulse, at + delay + echo, -0.15}};
    const auto s = Stereo(4096, left, right);
    EstimatorOptions options;
    options.echoGateMs = c.longestGateMs;
    const DelayReading r = DelayAround(s.data(), 4096, rate, at, options);
    ASSERT_TRUE(r.valid) << c.echoMs;
    EXPECT_NEAR(r.frames, delay, 0.01)
        << "echo " << c.echoMs << " ms behind, gate " << c.longestGateMs;
    // The gate closes before the echo's rise is half done.
    if (c.echoMs < c.longestGateMs) {
      EXPECT_LT(r.gateLength, (0.15 + c.echoMs + 0.3) * rate / 1000);
    }
    EXPECT_EQ(r.warnings & kEchoClose, 0u) << c.echoMs;
  }
  // An echo 0.2 ms behind one channel's direct sound cannot be gated out, and
  // the reading says so; one that both channels share the same time behind
  // their direct sounds moves nothing.
  const double echo = 0.2 * rate / 1000;
  const auto one = Stereo(4096, {{pulse, at, 0.3}},
                          {{pulse, at + delay, 0.3}, {pulse, at + delay + echo, 0.25}});
  const DelayReading close = DelayAround(one.data(), 4096, rate, at, EstimatorOptions());
  EXPECT_NE(close.warnings & kEchoClose, 0u) << close.frames;
  const auto both = Stereo(4096, {{pulse, at, 0.3}, {pulse, at + echo, 0.25}},
                           {{pulse, at + delay, 0.3}, {pulse, at + delay + echo, 0.25}});
  const DelayReading shared = DelayAround(both.data(), 4096, rate, at, EstimatorOptions());
  EXPECT_NEAR(shared.frames, delay, 0.01);
  EXPECT_EQ(shared.warnings, kNoWarning);
}

TEST(Delay, FloatSamplesAndOtherRatesGiveTheSameDelay) {
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    const test::Pulse pulse = test::Gabor(2000, 0.15, rate);
    const double at = 3000.1, delay = 0.0004 * rate + 0.37;
    const auto s = Stereo(8192, {{pulse, at, 0.4}}, {{pulse, at + delay, 0.2}});
    std::vector<float> f(s.size());
    for (size_t i = 0; i < s.size(); ++i) f[i] = s[i] / 32768.0f;
    const DelayReading a = DelayAround(s.data(), 8192, rate, at, EstimatorOptions());
    const DelayReading b = DelayAround(f.data(), 8192, rate, at, EstimatorOptions());
    ASSERT_TRUE(a.valid && b.valid) << rate;
    EXPECT_NEAR(a.ms, 0.4 + 0.37 / rate * 1000, 0.005 / rate * 1000) << rate;
    EXPECT_DOUBLE_EQ(a.frames, b.frames) << rate;
  }
}

// With noise the spread stays near the bound and the mean near the truth.
TEST(Delay, NoiseSpreadsTheResultWithoutBias) {
  const double rate = 44100;
  const test::Pulse pulse = test::Ringing(2500, 0.4, rate);
  const double at = 1200.7, delay = 17.3;
  double sum = 0, squares = 0;
  const int runs = 60;
  for (int k = 0; k < runs; ++k) {
    const auto s = Stereo(4096, {{pulse, at, 0.3}}, {{pulse, at + delay, 0.05}},
                          0.05 * std::pow(10, -35 / 20.0), 100 + k);
    const DelayReading r = DelayAround(s.data(), 4096, rate, at, EstimatorOptions());
    ASSERT_TRUE(r.valid) << Describe(r.verdict);
    sum += r.frames - delay;
    squares += (r.frames - delay) * (r.frames - delay);
  }
  const double mean = sum / runs, rms = std::sqrt(squares / runs);
  EXPECT_LT(std::fabs(mean), 0.01);
  EXPECT_LT(rms, 0.04);  // 1 microsecond at 44.1 kHz
}

TEST(Delay, NothingToMeasureGivesAVerdictNotANumber) {
  const double rate = 44100;
  const test::Pulse pulse = test::Gabor(3000, 0.1, rate);
  const auto silent = Stereo(4096, {}, {});
  const auto oneSided = Stereo(4096, {{pulse, 100, 0.5}}, {});
  const auto unlike =
      Stereo(4096, {{pulse, 100, 0.5}}, {{test::Gabor(9000, 0.02, rate), 100, 0.5}});
  struct Bad {
    const char* what;
    const int16_t* data;
    int64_t frames;
    double rate, position;
    Verdict verdict;
  } cases[] = {
      {"silence", silent.data(), 4096, rate, 100, Verdict::kNoClick},
      {"one channel", oneSided.data(), 4096, rate, 100, Verdict::kOneChannelSilent},
      {"unlike shapes", unlike.data(), 4096, rate, 100, Verdict::kChannelsDiffer},
      {"null", nullptr, 4096, rate, 100, Verdict::kNoClick},
      {"no frames", silent.data(), 0, rate, 100, Verdict::kNoClick},
      {"rate 0", oneSided.data(), 4096, 0, 100, Verdict::kNoClick},
      {"rate NaN", oneSided.data(), 4096, NAN, 100, Verdict::kNoClick},
      {"position NaN", oneSided.data(), 4096, rate, NAN, Verdict::kNoClick},
      {"position far out", oneSided.data(), 4096, rate, 1e300, Verdict::kNoClick},
  };
  for (const Bad& c : cases) {
    const DelayReading r = DelayAround(c.data, c.frames, c.rate, c.position, EstimatorOptions());
    EXPECT_FALSE(r.valid) << c.what;
    EXPECT_EQ(r.verdict, c.verdict) << c.what << ": " << Describe(r.verdict);
    EXPECT_TRUE(std::isfinite(r.frames) && std::isfinite(r.ms) && std::isfinite(r.correlation));
  }
}

}  // namespace
}  // namespace measure
