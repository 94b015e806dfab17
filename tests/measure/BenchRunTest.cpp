// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on the simulated room, streamed through the wave layer on its manual
// clock as the window streams it: the room's exact answers come out, and its
// drifting clock and mono input raise their warnings.
#include <gtest/gtest.h>

#include "measure/Measure.h"
#include "platform/wave/BenchClickRun.h"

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

}  // namespace
}  // namespace measure
