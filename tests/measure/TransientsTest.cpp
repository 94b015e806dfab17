// SPDX-License-Identifier: GPL-3.0-or-later
// Transients in recordings made by the tests: every click, clap and tick found at
// its place and measured with its known fractional delay, whatever the sample
// rate, gains, noise and echoes; the hold-off between a sound and its echoes; odd
// recordings with defined, finite results; and the same delays as the live
// engine gives for the same buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <tuple>

#include "RecordingSignals.h"
#include "Signals.h"
#include "measure/Measure.h"

namespace measure {
namespace {

using test::Planar;
using test::Pulse;
using test::Record;
using test::Source;

RecordingAnalysis Analyse(const Planar& p, double rate, const TransientOptions& o = {}) {
  return AnalyseRecording(p.left.data(), p.right.data(), p.Frames(), rate, o);
}

void ExpectFinite(const RecordingAnalysis& a) {
  for (double v : {a.loudest, a.delay.mean, a.delay.std, a.delay.sem, a.delay.median}) {
    EXPECT_TRUE(std::isfinite(v));
  }
  for (const TransientReading& r : a.transients) {
    EXPECT_TRUE(std::isfinite(r.transient.seconds) && std::isfinite(r.transient.peak));
    EXPECT_TRUE(std::isfinite(r.delay.frames) && std::isfinite(r.delay.ms) &&
                std::isfinite(r.delay.correlation));
    for (const DirectSound* d : {&r.delay.left, &r.delay.right}) {
      EXPECT_TRUE(std::isfinite(d->onset) && std::isfinite(d->windowStart) &&
                  std::isfinite(d->snrDb) && std::isfinite(d->level.noise));
    }
  }
}

struct Kind {
  const char* name;
  Pulse (*make)(double rate, int k);  // the k-th transient's shape
  double centre;                      // frames from a source's onset to its main lobe
};

const Kind kKinds[] = {
    {"our click", [](double, int) { return test::OurClick(); }, 16},
    {"clap", [](double rate, int k) { return test::Clap(rate, 7 + k % 4); }, 0},
    {"tick", [](double rate, int) { return test::Tick(rate); }, 0},
};

// Twenty transients at uneven times; the right channel a third as loud, with its
// own known fractional delay for each; noise 35 dB below the right channel's peak;
// on both channels an echo 2.5 ms behind at 40 % and one 20 ms behind at 30 %.
TEST(Transients, EveryTransientIsFoundAndMeasuredAtAnyRate) {
  for (const Kind& kind : kKinds) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
      const int count = 20;
      std::vector<Source> left, right;
      std::vector<double> onsets, delays;
      for (int k = 0; k < count; ++k) {
        const Pulse pulse = kind.make(rate, k);
        const double at = (0.1 + 0.13 * k + 0.011 * (k % 3)) * rate + 0.37 * k;
        const double delay = 0.00123 * rate + std::fmod(0.1377 * k, 1.0);
        for (auto [sources, start, level] :
             {std::tuple{&left, at, 0.6}, std::tuple{&right, at + delay, 0.2}}) {
          sources->push_back({pulse, start, level});
          sources->push_back({pulse, start + 0.0025 * rate, 0.4 * level});
          sources->push_back({pulse, start + 0.020 * rate, 0.3 * level});
        }
        onsets.push_back(at + kind.centre);
        delays.push_back(delay);
      }
      const Planar p =
          Record(int64_t(2.9 * rate), rate, left, right, 0.2 * 0.9 * std::pow(10, -35 / 20.0), 11);
      const RecordingAnalysis a = Analyse(p, rate);
      const std::string what = std::string(kind.name) + " at " + std::to_string(int(rate));
      ASSERT_TRUE(a.usable);
      ASSERT_EQ(a.transients.size(), size_t(count)) << what;
      EXPECT_EQ(a.accepted, count) << what;
      double sum = 0;
      for (int k = 0; k < count; ++k) {
        const TransientReading& r = a.transients[size_t(k)];
        EXPECT_NEAR(double(r.transient.frame), onsets[size_t(k)], 0.002 * rate) << what << " " << k;
        EXPECT_NEAR(r.transient.seconds, double(r.transient.frame) / rate, 1e-12);
        ASSERT_TRUE(r.delay.valid) << what << " " << k << ": " << Describe(r.delay.verdict);
        const double errorUs = (r.delay.frames - delays[size_t(k)]) / rate * 1e6;
        EXPECT_LT(std::fabs(errorUs), 2.0) << what << " " << k;
        sum += errorUs;
      }
      EXPECT_LT(std::fabs(sum / count), 0.5) << what;
      EXPECT_EQ(a.delay.n + a.delay.outliers, count);
      EXPECT_EQ(a.warnings, kNoWarning) << what;
      ExpectFinite(a);
    }
  }
}

// ---- The hold-off: one sound's ringing and echoes are not the next sound ----------

struct Follower {
  double afterMs;  // behind the first sound
  double share;    // of its level
};

struct HoldOffCase {
  const char* name;
  std::vector<Follower> followers;
  size_t found;  // transients, the first sound included
};

TEST(Transients, EchoesWithinTheHoldOffAreNotTakenForTheNextSound) {
  const double rate = 48000;
  const HoldOffCase cases[] = {
      {"echoes at 5, 20 and 40 ms", {{5, 0.4}, {20, 0.45}, {40, 0.3}}, 1},
      {"a weak sound after the hold-off", {{60, 0.3}}, 2},
      {"a strong sound within the hold-off", {{30, 0.8}}, 2},
      {"a strong sound within the search", {{8, 1.0}}, 1},
      {"a train every 40 ms", {{40, 1}, {80, 1}, {120, 1}, {160, 1}}, 5},
  };
  const Pulse tick = test::Tick(rate);
  for (const HoldOffCase& c : cases) {
    const double at = 0.1 * rate, delay = 21.3;
    std::vector<Source> left = {{tick, at, 0.5}}, right = {{tick, at + delay, 0.25}};
    for (const Follower& f : c.followers) {
      left.push_back({tick, at + f.afterMs * rate / 1000, 0.5 * f.share});
      right.push_back({tick, at + delay + f.afterMs * rate / 1000, 0.25 * f.share});
    }
    const Planar p = Record(int64_t(0.4 * rate), rate, left, right, 1e-4);
    const RecordingAnalysis a = Analyse(p, rate);
    EXPECT_EQ(a.transients.size(), c.found) << c.name;
    ASSERT_FALSE(a.transients.empty()) << c.name;
    EXPECT_TRUE(a.transients[0].delay.valid) << c.name;
    EXPECT_NEAR(a.transients[0].delay.frames, delay, 0.01) << c.name;
  }
}

// A sound that rings for a long time (a resonance) is one transient, and the
// noise of a louder stretch of the recording raises the threshold with it.
TEST(Transients, RingingAndLouderNoiseAreNotTransients) {
  const double rate = 44100;
  const Pulse ringing = test::Ringing(1500, 80, rate);
  std::vector<Source> left = {{ringing, 0.2 * rate, 0.5}},
                      right = {{ringing, 0.2 * rate + 9.7, 0.5}};
  Planar p = Record(int64_t(1.0 * rate), rate, left, right, 1e-4, 3, true, 600);
  EXPECT_EQ(Analyse(p, rate).transients.size(), 1u);

  // From 0.5 s on, noise 30 dB louder, which no fixed threshold would tell from a click.
  Planar q = Record(int64_t(1.0 * rate), rate, {}, {}, 1e-4, 5);
  const Planar loud = Record(int64_t(1.0 * rate), rate, {}, {}, 0.03, 6, false);
  for (size_t i = size_t(0.5 * rate); i < q.left.size(); ++i) {
    q.left[i] += loud.left[i];
    q.right[i] += loud.right[i];
  }
  EXPECT_EQ(Analyse(q, rate).transients.size(), 1u);  // where the noise sets in
}

// ---- Odd recordings: defined results, only finite numbers ----------------------------

struct OddCase {
  const char* name;
  std::function<Planar(double rate)> make;
  size_t transients;
  int64_t accepted;
  Verdict verdict;  // of the first transient, when there is one
  uint32_t warnings;
};

Planar ClapAt(double rate, double seconds, double level, double delay = 7.3) {
  const Pulse clap = test::Clap(rate, 3);
  return Record(int64_t(seconds * rate), rate, {{clap, 0.2 * rate, level}},
                {{clap, 0.2 * rate + delay, level / 2}}, 1e-4);
}

Planar WithEveryFrame(Planar p, const std::function<void(float&, float&, size_t)>& change) {
  for (size_t i = 0; i < p.left.size(); ++i) change(p.left[i], p.right[i], i);
  return p;
}

const OddCase kOddCases[] = {
    {"silence", [](double rate) { return Record(int64_t(rate), rate, {}, {}); }, 0, 0,
     Verdict::kNoClick, kNoWarning},
    {"DC only",
     [](double rate) {
       return WithEveryFrame(Record(int64_t(rate), rate, {}, {}), [](float& l, float& r, size_t) {
         l = 0.3f;
         r = -0.5f;
       });
     },
     0, 0, Verdict::kNoClick, kNoWarning},
    {"a clap on DC",
     [](double rate) {
       return WithEveryFrame(ClapAt(rate, 0.5, 0.4), [](float& l, float& r, size_t) {
         l += 0.3f;
         r -= 0.2f;
       });
     },
     1, 1, Verdict::kAccepted, kNoWarning},
    {"full-scale noise",
     [](double rate) {
       Planar p = Record(int64_t(rate), rate, {}, {}, 3.0, 9);  // clipped at full scale
       return p;
     },
     0, 0, Verdict::kNoClick, kNoWarning},
    {"a clipped clap", [](double rate) { return ClapAt(rate, 0.5, 3.0); }, 1, 0, Verdict::kClipped,
     kNoWarning},
    {"a huge click at the very start",
     [](double rate) {
       return Record(int64_t(0.3 * rate), rate, {{test::OurClick(), -16, 0.9}},
                     {{test::OurClick(), -14, 0.9}}, 1e-4);
     },
     1, 0, Verdict::kAtEdge, kNoWarning},
    {"a huge click at the very end",
     [](double rate) {
       return Record(int64_t(0.3 * rate), rate, {{test::OurClick(), 0.3 * rate - 18, 0.9}},
                     {{test::OurClick(), 0.3 * rate - 17, 0.9}}, 1e-4);
     },
     1, 0, Verdict::kAtEdge, kNoWarning},
    {"one channel silent",
     [](double rate) {
       return Record(int64_t(0.5 * rate), rate, {{test::Clap(rate, 3), 0.2 * rate, 0.5}}, {}, 1e-4);
     },
     1, 0, Verdict::kOneChannelSilent, kNoWarning},
    {"identical channels",
     [](double rate) {
       return WithEveryFrame(ClapAt(rate, 0.5, 0.4), [](float& l, float& r, size_t) { r = l; });
     },
     1, 1, Verdict::kAccepted, kIdenticalChannels},
    {"samples that are not numbers",
     [](double rate) {
       return WithEveryFrame(ClapAt(rate, 0.5, 0.4), [](float& l, float& r, size_t i) {
         if (i % 997 == 5) l = NAN;
         if (i % 1009 == 7) r = i % 2 ? INFINITY : -INFINITY;
       });
     },
     1, 1, Verdict::kAccepted, kNoWarning},
    {"seven frames", [](double rate) { return ClapAt(rate, 7 / rate, 0.4); }, 0, 0,
     Verdict::kNoClick, kNoWarning},
};

TEST(Transients, OddRecordingsGiveDefinedResults) {
  for (double rate : {44100.0, 96000.0}) {
    for (const OddCase& c : kOddCases) {
      const RecordingAnalysis a = Analyse(c.make(rate), rate);
      EXPECT_TRUE(a.usable) << c.name;
      EXPECT_EQ(a.transients.size(), c.transients) << c.name << " at " << rate;
      EXPECT_EQ(a.accepted, c.accepted) << c.name << " at " << rate;
      EXPECT_EQ(a.accepted + a.rejected, int64_t(a.transients.size())) << c.name;
      if (!a.transients.empty()) {
        EXPECT_EQ(a.transients[0].delay.verdict, c.verdict)
            << c.name << " at " << rate << ": " << Describe(a.transients[0].delay.verdict);
      }
      EXPECT_EQ(a.warnings, c.warnings) << c.name;
      EXPECT_EQ(a.delay.valid, c.accepted > 0) << c.name;
      ExpectFinite(a);
    }
  }
}

TEST(Transients, UnusableInputsGiveNothing) {
  const Planar p = ClapAt(48000, 0.5, 0.4);
  struct Bad {
    const char* name;
    const float *left, *right;
    int64_t frames;
    double rate;
  } cases[] = {
      {"no left", nullptr, p.right.data(), p.Frames(), 48000},
      {"no right", p.left.data(), nullptr, p.Frames(), 48000},
      {"no frames", p.left.data(), p.right.data(), 0, 48000},
      {"negative frames", p.left.data(), p.right.data(), -5, 48000},
      {"rate 0", p.left.data(), p.right.data(), p.Frames(), 0},
      {"rate NaN", p.left.data(), p.right.data(), p.Frames(), NAN},
      {"rate far too high", p.left.data(), p.right.data(), p.Frames(), 1e9},
  };
  for (const Bad& c : cases) {
    const RecordingAnalysis a = AnalyseRecording(c.left, c.right, c.frames, c.rate);
    EXPECT_FALSE(a.usable) << c.name;
    EXPECT_TRUE(a.transients.empty()) << c.name;
    EXPECT_FALSE(a.delay.valid) << c.name;
    EXPECT_TRUE(FindTransients(c.left, c.right, c.frames, c.rate).empty()) << c.name;
  }
  // Options that are not numbers fall back to the defaults.
  TransientOptions nonsense;
  for (double* v : {&nonsense.detectSnrDb, &nonsense.minPeak, &nonsense.riseMs, &nonsense.searchMs,
                    &nonsense.peakMs, &nonsense.holdOffMs, &nonsense.outlierLimit,
                    &nonsense.estimator.echoGateMs}) {
    *v = NAN;
  }
  const RecordingAnalysis a = Analyse(p, 48000, nonsense);
  ASSERT_EQ(a.transients.size(), 1u);
  EXPECT_NEAR(a.transients[0].delay.frames, 7.3, 0.02);
}

// Random recordings of random lengths: bursts, steps, spikes, extremes and values
// that are not numbers, at any rate. Every result is defined and finite.
TEST(Transients, RandomRecordingsGiveFiniteResults) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int run = 0; run < 200; ++run) {
    const double rate = 4000 + unit(random) * 200000;
    const int64_t frames = int64_t(unit(random) * unit(random) * 0.3 * rate);
    Planar p;
    p.left.resize(size_t(frames));
    p.right.resize(size_t(frames));
    const double noise = std::pow(10.0, -6 * unit(random));
    for (int64_t i = 0; i < frames; ++i) {
      for (std::vector<float>* channel : {&p.left, &p.right}) {
        double v = noise * (2 * unit(random) - 1);
        const double pick = unit(random);
        if (pick < 0.001) v = 2 * unit(random) - 1;  // a spike
        if (pick < 0.0001) v = unit(random) < 0.5 ? NAN : 1e30;
        (*channel)[size_t(i)] = float(v);
      }
    }
    const RecordingAnalysis a = Analyse(p, rate);
    EXPECT_EQ(a.accepted + a.rejected, int64_t(a.transients.size()));
    ExpectFinite(a);
    for (size_t k = 1; k < a.transients.size(); ++k) {
      EXPECT_GT(a.transients[k].transient.frame, a.transients[k - 1].transient.frame);
    }
  }
}

// ---- The live engine and the analysis of its recording agree -------------------------

// Buffers as the sound card records them (16-bit, the click at the same place in
// each, a loudspeaker's ringing, an echo 1.5 ms behind, noise), handed to the live
// engine one by one and analysed as one recording: every click's delay is the
// same to well within 0.1 microseconds.
TEST(Transients, TheLiveEngineAndTheRecordingGiveTheSameDelays) {
  const double rate = 44100;
  const int frames = 4096, buffers = 24;
  const Pulse ringing = test::Ringing(2500, 0.4, rate);
  Engine engine;
  Planar recording;
  std::vector<double> live;
  for (int b = 0; b < buffers; ++b) {
    const double at = 311.4 + 0.01 * b, delay = 64.37, echo = 0.0015 * rate;
    const auto s = test::Stereo(frames, {{ringing, at, 0.5}, {ringing, at + echo, 0.2}},
                                {{ringing, at + delay, 0.2}, {ringing, at + delay + echo, 0.1}},
                                0.001, 40 + b);
    const ClickReading& r = engine.Analyse(s.data(), frames);
    ASSERT_TRUE(r.delayValid) << b << ": " << Describe(r.verdict);
    live.push_back(r.delayMs);
    for (int n = 0; n < frames; ++n) {
      recording.left.push_back(s[size_t(2 * n)] / 32768.0f);
      recording.right.push_back(s[size_t(2 * n + 1)] / 32768.0f);
    }
  }
  const RecordingAnalysis a = Analyse(recording, rate);
  ASSERT_EQ(a.transients.size(), size_t(buffers));
  for (int b = 0; b < buffers; ++b) {
    const TransientReading& t = a.transients[size_t(b)];
    EXPECT_EQ(t.transient.frame / frames, b);
    ASSERT_TRUE(t.delay.valid) << b;
    EXPECT_NEAR(t.delay.ms * 1000, live[size_t(b)] * 1000, 0.01) << "buffer " << b;
  }
  const RunSummary run = engine.Summarise();
  EXPECT_NEAR(a.delay.mean * 1000, run.delay.mean * 1000, 0.01);
  EXPECT_EQ(a.delay.n, run.delay.n);
}

}  // namespace
}  // namespace measure
