// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks in a room: the direct sound found and timed where a later reflection is
// louder, the echo gate closed where the first reflection begins, and a click
// every 4096 frames measured in the reverberation of the clicks before it, live
// and from a recording. Every delay is held against the delay the signal was made
// with.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Signals.h"
#include "measure/FirstArrival.h"
#include "measure/Measure.h"

namespace measure {
namespace {

using test::Source;
using test::Stereo;

constexpr double kRate = 44100;
constexpr int kFrames = 4096;

test::Pulse Click() {
  return test::Ringing(2500, 0.3, kRate);
}

// The direct sound weaker than a reflection that follows it by 6 to 20 dB (a
// loudspeaker that points away from the microphone, towards a wall), still well
// above the noise: the direct sound is timed, and the reading warns.
TEST(Reverberation, TheFirstArrivalIsTimedWhereALaterReflectionIsLouder) {
  struct Case {
    double louderDb, afterMs;
  } cases[] = {{6, 1.5}, {10, 1.5}, {15, 3.0}, {20, 3.0}, {20, 8.0}};
  for (const Case& c : cases) {
    const double direct = 0.02, reflection = direct * std::pow(10.0, c.louderDb / 20.0);
    const double at = 1200.3, delay = 21.37, echo = c.afterMs * kRate / 1000;
    // Noise 35 dB below the weaker direct sound's peak.
    const double noise = direct * 0.37 * std::pow(10.0, -35.0 / 20.0);
    Engine engine;
    for (int k = 0; k < 24; ++k) {
      const auto s = Stereo(
          kFrames, {{Click(), at, 0.3}},
          {{Click(), at + delay, direct}, {Click(), at + delay + echo, reflection}}, noise, k);
      engine.Analyse(s.data(), kFrames);
    }
    const RunSummary run = engine.Summarise();
    const std::string what =
        std::to_string(c.louderDb) + " dB louder " + std::to_string(c.afterMs) + " ms behind";
    EXPECT_EQ(run.accepted, 24) << what;
    EXPECT_NEAR(run.delay.mean, delay / kRate * 1000, 0.05 / kRate * 1000) << what;
    EXPECT_NE(run.warnings & kDirectWeak, 0u) << what;
    EXPECT_EQ(run.warnings & kTwoGroups, 0u) << what;
  }
}

// A weak direct sound with a louder reflection 1.5 ms behind it, sampled at rates
// up to far above what the engine takes: the first arrival is found on the direct
// sound's rise and peak, wherever its rise spans more frames than an envelope keeps.
TEST(Reverberation, TheFirstArrivalIsFoundAtAnyRate) {
  for (double rate : {44100.0, 192000.0, 1.5e6}) {
    const double perMs = rate / 1000, at = 20 * perMs;
    const test::Pulse pulse = test::Gabor(2000, 0.15, rate);  // its peak 0.45 ms after its onset
    const int frames = int(40 * perMs);
    const auto s = Stereo(frames, {{pulse, at, 0.05}, {pulse, at + 1.5 * perMs, 0.2}}, {}, 0.0005);
    const StereoSamples<int16_t> in{s.data(), frames};
    const FirstArrival first = FindFirstArrival(in, 0, 0.0, 0, frames, 0.0005, rate, 10.0);
    ASSERT_TRUE(first.found) << rate;
    // The envelope over 0.2 ms that stands out first may begin up to 0.1 ms early.
    EXPECT_GE(double(first.crossing), at - 0.1 * perMs) << rate;
    EXPECT_LT(double(first.crossing), at + 0.45 * perMs) << rate;
    EXPECT_NEAR(double(first.peakFrame), at + 0.45 * perMs, 0.05 * perMs) << rate;
    EXPECT_NEAR(first.peak, 0.05, 0.005) << rate;
  }
}

// A reflection 0.3 to 0.9 ms behind one channel's direct sound (a click that
// rings for a few tenths of a millisecond), inside the longest gate: the gate
// closes where it begins, and the delay stays where it was.
TEST(Reverberation, TheEchoGateClosesWhereTheFirstReflectionBegins) {
  const test::Pulse click = test::Ringing(3000, 0.1, kRate);
  for (double afterMs : {0.3, 0.4, 0.5, 0.7, 0.9}) {
    for (int channel : {0, 1}) {
      const double at = 1500.6, delay = 12.81, echo = afterMs * kRate / 1000;
      std::vector<Source> left = {{click, at, 0.3}}, right = {{click, at + delay, 0.3}};
      (channel == 0 ? left : right)
          .push_back({click, (channel == 0 ? at : at + delay) + echo, 0.2});
      const auto s = Stereo(kFrames, left, right, 0.0003, 3);
      const DelayReading r = DelayAround(s.data(), kFrames, kRate, at, EstimatorOptions());
      ASSERT_TRUE(r.valid) << afterMs;
      EXPECT_NEAR(r.frames, delay, 0.02) << afterMs << " ms behind channel " << channel;
      EXPECT_LT(r.gateLength, (0.15 + afterMs + 0.15) * kRate / 1000) << afterMs;
      EXPECT_EQ(r.warnings, kNoWarning) << afterMs;
    }
  }
}

// The program's own cycle in a reverberant room: every click arrives in the
// decaying reverberation of the clicks before it, which repeats with them.
struct Room {
  double rt60;              // seconds
  double directDb;          // how far the weaker (right) direct sound's envelope stands
                            // above the reverberation that precedes it
  double rightLevel = 0.1;  // of the right direct sound (the left one's is 0.3)
  // A reflection on the right channel this long behind its direct sound, this
  // many times as loud (0: none): a wall that the loudspeaker faces.
  double echoMs = 0, echoGain = 0;
};

// The top of a pulse's RMS over 0.2 ms (9 frames), per unit level.
double EnvelopeTopOf(const test::Pulse& pulse) {
  double top = 0;
  for (int t = 0; t < 200; ++t) {
    double power = 0;
    for (int k = -4; k <= 4; ++k) power += pulse(t + k) * pulse(t + k);
    top = std::max(top, std::sqrt(power / 9));
  }
  return top;
}

// `buffers` buffers of a click every kFrames frames at `at` (left) and `at +
// delay` (right), each followed by its reverberation: noise that builds up over
// 10 ms from 3 ms after it and decays by 60 dB in rt60, independent on the two
// channels.
std::vector<int16_t> ReverberantCycle(const Room& room, int buffers, double at, double delay) {
  const int64_t frames = int64_t(buffers) * kFrames;
  std::vector<double> channel[2] = {std::vector<double>(size_t(frames)),
                                    std::vector<double>(size_t(frames))};
  std::mt19937 random(5);
  std::normal_distribution<double> gauss(0.0, 1.0);
  const double decay = 6.91 / (room.rt60 * kRate);  // per frame, of the amplitude
  const double levels[2] = {0.3, room.rightLevel};
  // The reverberation's RMS at the end of a cycle (just before the next click),
  // summed over the clicks before, is `tail`; its start level follows.
  const double cycle = std::exp(-decay * kFrames);
  for (int c = 0; c < 2; ++c) {
    const double tail = levels[1] * EnvelopeTopOf(Click()) * std::pow(10.0, -room.directDb / 20.0);
    const double start = tail * std::sqrt(1.0 - cycle * cycle) / cycle;  // steady state
    for (int k = 0; k < buffers; ++k) {
      const double onset = double(k) * kFrames + at + (c == 1 ? delay : 0.0);
      const int64_t from = int64_t(onset) + int64_t(0.003 * kRate);
      for (int64_t f = from; f < frames; ++f) {
        const double rise = std::min(1.0, double(f - from) / (0.01 * kRate));  // builds up
        channel[c][size_t(f)] += rise * start * std::exp(-decay * double(f - from)) * gauss(random);
      }
      for (int64_t f = int64_t(onset); f < std::min(frames, int64_t(onset) + 200); ++f) {
        channel[c][size_t(f)] += levels[c] * Click()(double(f) - onset);
      }
      const double echo = onset + room.echoMs * kRate / 1000;
      for (int64_t f = int64_t(echo);
           c == 1 && room.echoGain > 0 && f < std::min(frames, int64_t(echo) + 200); ++f) {
        channel[c][size_t(f)] += room.echoGain * levels[c] * Click()(double(f) - echo);
      }
    }
  }
  std::vector<int16_t> out(size_t(2 * frames));
  for (int64_t f = 0; f < frames; ++f) {
    for (int c = 0; c < 2; ++c) {
      out[size_t(2 * f + c)] =
          int16_t(std::lrint(std::clamp(channel[c][size_t(f)] * 32768.0 + 0.0, -32768.0, 32767.0)));
    }
  }
  return out;
}

const Room kRooms[] = {{0.6, 12}, {1.0, 12}, {1.0, 20}, {0.3, 12}};

TEST(Reverberation, AClickEveryBufferIsMeasuredInTheTailOfTheOnesBefore) {
  const double at = 300.4, delay = 40.77;
  for (const Room& room : kRooms) {
    const int buffers = 40;
    const auto s = ReverberantCycle(room, buffers, at, delay);
    Engine engine;
    int accepted = 0;
    for (int k = 0; k < buffers; ++k) {
      const ClickReading& r = engine.Analyse(s.data() + size_t(2) * k * kFrames, kFrames);
      accepted += r.verdict == Verdict::kAccepted;
    }
    const RunSummary run = engine.Summarise();
    const std::string what =
        std::to_string(room.rt60) + " s, " + std::to_string(room.directDb) + " dB";
    EXPECT_GE(accepted, buffers * 9 / 10) << what;
    EXPECT_NEAR(run.delay.mean, delay / kRate * 1000, 0.1 / kRate * 1000) << what;
    EXPECT_EQ(run.warnings & kTwoGroups, 0u) << what;

    // The same cycle as a recording: every click is found, in the order of time.
    std::vector<float> left(size_t(buffers) * kFrames), right(left.size());
    for (size_t f = 0; f < left.size(); ++f) {
      left[f] = float(s[2 * f]) / 32768.0f;
      right[f] = float(s[2 * f + 1]) / 32768.0f;
    }
    const RecordingAnalysis a =
        AnalyseRecording(left.data(), right.data(), int64_t(left.size()), kRate);
    ASSERT_EQ(a.transients.size(), size_t(buffers)) << what;
    for (int k = 0; k < buffers; ++k) {
      EXPECT_NEAR(double(a.transients[size_t(k)].transient.frame), double(k) * kFrames + at, 44)
          << what << " " << k;
    }
    EXPECT_GE(a.accepted, buffers * 9 / 10) << what;
    EXPECT_NEAR(a.delay.mean, delay / kRate * 1000, 0.1 / kRate * 1000) << what;
  }
}

// A click lost in the reverberation is said to be so, with advice that can help,
// and not taken for a click too weak for the noise. One that stands clear of the
// reverberation but is too faint for the input (under -50 dBFS) is too weak: a
// higher input level helps it, whatever the room.
TEST(Reverberation, AClickLostInTheReverberationIsNamed) {
  struct Case {
    const char* what;
    Room room;
    Verdict verdict;
    ChannelState right;
  } cases[] = {
      {"lost", {1.0, 0}, Verdict::kInReverberation, ChannelState::kDrowned},
      {"faint, 20 dB clear", {0.6, 20, 0.0015}, Verdict::kTooWeak, ChannelState::kWeak},
  };
  for (const Case& c : cases) {
    const auto s = ReverberantCycle(c.room, 12, 300.4, 40.77);
    Engine engine;
    for (int k = 0; k < 12; ++k) engine.Analyse(s.data() + size_t(2) * k * kFrames, kFrames);
    const ClickReading& r = engine.Last();
    EXPECT_EQ(r.verdict, c.verdict) << c.what << ": " << Describe(r.verdict);
    EXPECT_EQ(r.right.state, c.right) << c.what;
  }
}

// Nothing of a click reaches a microphone before its direct sound. A channel
// whose first clear arrival comes after the click's own reverberation had risen
// on it heard a reflection over a lost direct sound (a loudspeaker that faces a
// wall, not this microphone): no delay from it, and the verdict says so. A
// microphone simply farther away hears nothing of the click before its direct
// sound, and is measured.
TEST(Reverberation, AClearArrivalAfterTheClicksOwnSoundIsNotTheDirectSound) {
  struct Case {
    const char* what;
    Room room;
    double delay;  // frames
    bool measured;
  } cases[] = {
      {"right 10 ms farther", {0.6, 12}, 441.3, true},
      {"right 25 ms farther", {1.0, 15}, 1102.6, true},
      {"right direct lost, a wall 30 dB louder 30 ms behind",
       {0.6, -6, 0.005, 30, 31.6},
       88.2,
       false},
      {"right direct lost, a wall 40 dB louder 12 ms behind",
       {0.3, -3, 0.002, 12, 100},
       88.2,
       false},
  };
  for (const Case& c : cases) {
    const int buffers = 24;
    const auto s = ReverberantCycle(c.room, buffers, 300.4, c.delay);
    Engine engine;
    int accepted = 0, drowned = 0;
    for (int k = 0; k < buffers; ++k) {
      const ClickReading& r = engine.Analyse(s.data() + size_t(2) * k * kFrames, kFrames);
      accepted += r.verdict == Verdict::kAccepted;
      drowned += r.verdict == Verdict::kInReverberation && r.right.state == ChannelState::kDrowned;
    }
    const RunSummary run = engine.Summarise();
    if (c.measured) {
      EXPECT_GE(accepted, buffers * 9 / 10) << c.what;
      EXPECT_NEAR(run.delay.mean, c.delay / kRate * 1000, 0.1 / kRate * 1000) << c.what;
    } else {
      EXPECT_EQ(accepted, 0) << c.what << ": " << run.delay.mean << " ms";
      // Mostly: a click whose own reverberation happens to stand clear before the
      // wall's reflection is rejected as unlike the other channel's instead.
      EXPECT_GE(drowned, buffers * 3 / 4) << c.what;
    }
  }
}

// Delays that fall into two groups (a reflection taken for the direct sound in
// some clicks) are said to, however the outlier rule splits them.
TEST(Reverberation, DelaysInTwoGroupsAreSaid) {
  struct Case {
    int wrong;  // of 40 clicks
    bool said;
  } cases[] = {{0, false}, {1, false}, {6, true}, {15, true}, {20, true}};
  for (const Case& c : cases) {
    Engine engine;
    for (int k = 0; k < 40; ++k) {
      const double delay = k < c.wrong ? 25.0 : 10.0;
      const auto s =
          Stereo(kFrames, {{Click(), 900, 0.3}}, {{Click(), 900 + delay, 0.3}}, 0.0003, k);
      engine.Analyse(s.data(), kFrames);
    }
    EXPECT_EQ((engine.Summarise().warnings & kTwoGroups) != 0, c.said) << c.wrong;
  }
}

}  // namespace
}  // namespace measure
