// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on the simulated room, streamed through the wave layer on its manual
// clock as the window streams it: the room's exact answers come out, and its
// drifting clock and mono input raise their warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "measure/Measure.h"
#include "platform/wave/BandLimited.h"
#include "tests/soundfile/SoundFileTestSupport.h"
#include "tests/support/BenchClickRun.h"

namespace measure {
namespace {

constexpr double kRate = 44100;

// The summary of the engine fed with every buffer of `buffers` clicks in the room.
RunSummary StreamedRun(const wave::bench::Settings& settings, int buffers) {
  Engine engine;
  EXPECT_TRUE(wave::bench::RecordClicks(settings, buffers, [&](const int16_t* samples, int frames) {
    engine.Analyse(samples, frames);
  }));
  return engine.Summarise();
}

TEST(BenchRun, TheRoomsDelayComesOutWithEchoesGainsAndALoudspeaker) {
  wave::bench::Settings s;
  s.response = wave::bench::Response::Speaker;
  s.left = 0.25;
  s.right = 0.61;
  s.gainRight = 1.0 / 3;
  s.wall = 0.8;
  s.noise = 0.0005;
  const RunSummary summary = StreamedRun(s, 40);
  EXPECT_EQ(summary.accepted, 40);
  EXPECT_EQ(summary.warnings, kNoWarning);
  const double exact = wave::bench::LeftToRightFrames(s, kRate) / kRate * 1000;
  EXPECT_NEAR(summary.delay.mean, exact, 0.0003) << "within 0.3 us";
  EXPECT_LT(summary.delay.std, 0.001);
  // The arrivals differ by the delay too, as both microphones hear one shape.
  EXPECT_NEAR(summary.right.mean - summary.left.mean, exact, 0.0005);
}

// A classroom whose loudspeaker points at the left microphone, the right one
// 90 degrees to the side, 2 m away, its direct sound buried under the echoes of
// the clicks before. What stands clear first on the right channel is the far
// wall's reflection, which leaves the loudspeaker on its axis, or the onset of
// the click's own reverberation: either was once taken for the direct sound, with
// every click accepted 16 to 35 ms off. Whatever the tails, no accepted click may
// be more than 5 us off the room's exact delay.
TEST(BenchRun, AMicrophoneThatHearsOnlyTheReverberationGivesNoDelayFromIt) {
  const uint32_t tails[][2] = {{0x7a11, 0x7a12}, {0x9999, 0x4242}, {0x1234, 0x5678},
                               {0x7a12, 0x7a11}, {0x4242, 0x9999}, {0x5678, 0x1234},
                               {0xbeef, 0xf00d}, {0xf00d, 0xbeef}};
  for (const auto& seeds : tails) {
    wave::bench::Settings s;
    s.room = wave::bench::RoomKind::Classroom;
    s.response = wave::bench::Response::Speaker;
    s.left = 1.0;
    s.right = 2.0;
    s.classroom.rt60 = 0.6;
    s.classroom.aim = wave::room::Aim::Left;
    s.classroom.angleDegrees = 90;
    s.classroom.offAxisDb = 60;
    s.classroom.tailSeeds[0] = seeds[0];
    s.classroom.tailSeeds[1] = seeds[1];
    s.noise = 0.0002;
    const double exact = wave::bench::LeftToRightFrames(s, kRate) / kRate * 1000;
    Engine engine;
    int accepted = 0;
    ASSERT_TRUE(wave::bench::RecordClicks(s, 24, [&](const int16_t* samples, int frames) {
      const ClickReading& r = engine.Analyse(samples, frames);
      if (r.verdict != Verdict::kAccepted) return;
      ++accepted;
      EXPECT_NEAR(r.delayMs, exact, 0.005) << "tails " << seeds[0] << ", " << seeds[1];
    }));
    const RunSummary summary = engine.Summarise();
    if (summary.delay.valid) {
      EXPECT_NEAR(summary.delay.mean, exact, 0.005) << accepted << " accepted";
    }
  }
}

// In a still room the reverberation of the clicks before lies under every click
// alike, and the error it gives the delay is the same in every click: more
// clicks do not average it away. The run's uncertainty of the delay holds it, so
// that the room's exact delay lies within three of them, and where it reaches
// 1 us the run warns. Free field noise, which changes from click to click, adds
// nothing that stays.
TEST(BenchRun, TheReverberationUnderEveryClickIsInTheDelaysUncertainty) {
  struct Case {
    const char* what;
    double rt60, left, right;
    bool aimed;  // at the left microphone, the right one 90 degrees to the side
    double gain;
    bool warns;
  } cases[] = {
      {"free field", 0, 0.3, 0.6, false, 1, false},
      {"rt60 0.3 s, between", 0.3, 0.3, 0.6, false, 1, false},
      {"rt60 1 s, 1 and 2 m, between (0.9 us)", 1.0, 1.0, 2.0, false, 1, false},
      {"rt60 1 s, aimed at the left", 1.0, 0.3, 0.6, true, 3, true},
  };
  for (const Case& c : cases) {
    wave::bench::Settings s;
    s.response = wave::bench::Response::Speaker;
    s.left = c.left;
    s.right = c.right;
    s.gainLeft = s.gainRight = c.gain;
    s.noise = 0.0002;
    if (c.rt60 > 0) {
      s.room = wave::bench::RoomKind::Classroom;
      s.classroom.rt60 = c.rt60;
      if (c.aimed) {
        s.classroom.aim = wave::room::Aim::Left;
        s.classroom.angleDegrees = 90;
        s.classroom.offAxisDb = 60;
      }
    }
    const double exact = wave::bench::LeftToRightFrames(s, kRate) / kRate * 1000;
    Engine engine;
    int buffers = 0;
    ASSERT_TRUE(wave::bench::RecordClicks(s, 48, [&](const int16_t* samples, int frames) {
      engine.Analyse(samples, frames);
      if (++buffers == 16) engine.Reset();  // the reverberation has built up
    }));
    const RunSummary run = engine.Summarise();
    ASSERT_GE(run.accepted, 30) << c.what;
    EXPECT_LE(std::fabs(run.delay.mean - exact), 3 * run.delay.sem)
        << c.what << ": off by " << (run.delay.mean - exact) * 1000 << " us, uncertainty "
        << run.delay.sem * 1000 << " us";
    EXPECT_EQ((run.warnings & kRepeatedBackground) != 0, c.warns)
        << c.what << ": " << run.repeatedMs * 1000 << " us";
    if (c.rt60 == 0) {
      EXPECT_EQ(run.repeatedMs, 0.0) << c.what;
    }
  }
}

TEST(BenchRun, ADriftingPlaybackClockAndAMonoInputAreReported) {
  wave::bench::Settings s;
  s.response = wave::bench::Response::Speaker;
  s.driftPpm = 100;
  s.noise = 0.0005;
  RunSummary summary = StreamedRun(s, 40);
  ASSERT_TRUE(summary.driftValid);
  EXPECT_NEAR(summary.driftPpm, 100, 2);
  EXPECT_TRUE(summary.warnings & kClockDrift);
  EXPECT_NEAR(summary.delay.mean, wave::bench::LeftToRightFrames(s, kRate) / kRate * 1000, 0.0003);

  s.driftPpm = 0;
  s.mono = true;
  summary = StreamedRun(s, 10);
  EXPECT_EQ(summary.warnings, kIdenticalChannels);
  EXPECT_NEAR(summary.delay.mean, 0.0, 1e-9);
}

// An arrival is never earlier than the sound's arrival (latency + distance / c):
// it lies within 20 us after it, with a flat response and with a small
// loudspeaker's, so that the mark sits at the click's visible start and a series
// with one microphone reads the latency as its intercept.
TEST(BenchRun, ArrivalsLieAtTheSoundsArrivalNeverBefore) {
  struct Case {
    wave::bench::Response response;
    double left, right;
    int latency;
  } cases[] = {{wave::bench::Response::Ideal, 0.10, 0.60, 0},
               {wave::bench::Response::Ideal, 0.237, 0.411, 300},
               {wave::bench::Response::Speaker, 0.10, 0.60, 0},
               {wave::bench::Response::Speaker, 0.333, 1.07, 1000}};
  for (const Case& c : cases) {
    wave::bench::Settings s;
    s.response = c.response;
    s.left = c.left;
    s.right = c.right;
    s.latency = c.latency;
    s.noise = 0.0003;
    const RunSummary run = StreamedRun(s, 24);
    for (int channel : {0, 1}) {
      const double metres = channel == 0 ? c.left : c.right;
      const double exactMs = wave::bench::ArrivalFrames(s, metres, 0, kRate) / kRate * 1000;
      const double afterUs = ((channel == 0 ? run.left : run.right).mean - exactMs) * 1000;
      EXPECT_GE(afterUs, 0.0) << metres << " m";
      EXPECT_LE(afterUs, 20.0) << metres << " m";
    }
  }
}

// A measured-style room response: the direct sound, a few reflections and a
// decaying tail of many small ones, each a band-limited impulse at its exact
// place; different on the two channels, and on the right channel everything
// `shift` frames later.
void AddImpulse(std::vector<int32_t>& samples, int c, double at, double amplitude) {
  const int whole = int(std::floor(at));
  const auto taps = wave::BandLimitedDelay(at - whole);
  for (int i = 0; i < wave::kBandLimitedTaps; ++i) {
    const size_t frame = size_t(whole + i - (wave::kBandLimitedHalfWidth - 1));
    if (2 * frame + 1 < samples.size())
      samples[2 * frame + c] += int32_t(std::lrint(taps[size_t(i)] * amplitude * 2147483647.0));
  }
}

std::string MeasuredStyleResponse(const soundfile::test::TempDir& dir, int rate, double shift,
                                  const std::string& name) {
  const std::string path = dir.File(name + ".wav");
  const int frames = rate / 2;
  std::vector<int32_t> samples(size_t(2 * frames), 0);
  std::mt19937 random(17);
  std::uniform_real_distribution<double> when(0, 1), sign(-1, 1);
  const double direct[2] = {0.0021 * rate, 0.0052 * rate};  // 0.72 m and 1.78 m
  for (int c = 0; c < 2; ++c) {
    const double offset = c == 1 ? shift : 0.0;
    AddImpulse(samples, c, direct[c] + offset, 0.4 / (1 + c));
    // Early reflections 1.5 to 8 ms behind, then a tail decaying 60 dB in 0.4 s.
    for (double ms : {1.5 + c, 3.1, 4.4 + 0.7 * c, 8.0}) {
      AddImpulse(samples, c, direct[c] + offset + ms * rate / 1000, 0.12 * sign(random));
    }
    for (int k = 0; k < 3000; ++k) {
      const double t = 0.01 + 0.45 * when(random);
      AddImpulse(samples, c, direct[c] + offset + t * rate,
                 0.02 * std::exp(-6.91 * t / 0.4) * sign(random));
    }
  }
  soundfile::test::MakeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, rate, 2, samples);
  return path;
}

// Through a measured-style response at another rate, a known shift of one channel
// moves the measured delay by exactly that shift (to 0.5 us), in the program's
// cycle with the room's reverberation of the clicks before.
TEST(BenchRun, AShiftOfAMeasuredResponsesChannelMovesTheDelayByItsSize) {
  soundfile::test::TempDir dir;
  const int rate = 48000;
  double delay[2] = {NAN, NAN};
  const double shifts[2] = {0.0, 0.37};
  for (int k = 0; k < 2; ++k) {
    wave::bench::Settings s;
    std::string error;
    ASSERT_TRUE(wave::bench::ParseSettings(
        "response=speaker,noise=0.0002,room=" +
            MeasuredStyleResponse(dir, rate, shifts[k], "room" + std::to_string(k)),
        &s, &error))
        << error;
    const RunSummary run = StreamedRun(s, 40);
    EXPECT_GE(run.accepted, 36) << shifts[k];
    delay[k] = run.delay.mean;
  }
  EXPECT_NEAR((delay[1] - delay[0]) * 1000, 0.37 / rate * 1e6, 0.5);
}

}  // namespace
}  // namespace measure
