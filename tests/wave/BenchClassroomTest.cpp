// SPDX-License-Identifier: GPL-3.0-or-later
// The bench in the synthetic classroom: each microphone's direct sound arrives
// latency + distance / c after the click, to a hundredth of a frame, with the
// playback clock's drift and with mono, through the room's convolution.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BenchRecording.h"
#include "platform/wave/Bench.h"

namespace wave {
namespace {

using test::At;
using test::kRate;
using test::PeakNear;
using test::Record;

constexpr double kClickCentre = 20;  // frames into its buffer
constexpr double kClickPeak = 16000.0 / 32768;

bench::Settings Classroom(const std::string& keys) {
  bench::Settings s;
  std::string error;
  EXPECT_TRUE(bench::ParseSettings("room=classroom,noise=0," + keys, &s, &error)) << error;
  return s;
}

// When the direct sound of the click played at output frame `emitted` reaches
// the microphone at `metres`: the clocks' ratio, the latency and the distance
// over Cramer's speed of sound (343.36 m/s in dry air at 20 degrees Celsius).
double Expected(const bench::Settings& s, double metres, double emitted, double speed) {
  return emitted / (1 + s.driftPpm * 1e-6) + s.latency + metres / speed * kRate;
}

struct Case {
  const char* keys;
  double left, right;  // metres
  double speed;        // m/s at the case's temperature
};

TEST(BenchClassroom, DirectSoundArrivesAfterLatencyPlusDistanceOverC) {
  const Case cases[] = {
      {"left=0.10,right=0.60", 0.10, 0.60, 343.3595},
      {"left=0.25,right=1.5,latency=7", 0.25, 1.5, 343.3595},
      {"left=0.5,right=2,angle=60,latency=100,temp=35", 0.5, 2.0, 352.0005},
      {"left=0.3,right=0.9,aim=right,table=0,rt60=1.2,size=10x7x3.5,order=2", 0.3, 0.9, 343.3595},
  };
  for (const Case& c : cases) {
    const bench::Settings s = Classroom(c.keys);
    const std::vector<int16_t> y = Record(s, 1);
    const room::ClassroomResponse exact = room::MakeClassroom(bench::ClassroomFor(s), kRate);
    for (int m = 0; m < 2; ++m) {
      const double metres = m == 0 ? c.left : c.right;
      const double expected = kClickCentre + Expected(s, metres, 0, c.speed);
      EXPECT_NEAR(expected - kClickCentre, bench::ArrivalFrames(s, metres, 0, kRate), 1e-3)
          << c.keys;
      EXPECT_NEAR(PeakNear(y, m, expected), expected, 0.01) << c.keys << ", microphone " << m;
      const double level = kClickPeak * exact.microphone[m].direct.gain;
      EXPECT_NEAR(At(y, m, expected), level, level * 0.01 + 2e-4) << c.keys << ", microphone " << m;
    }
  }
}

// The click of every buffer keeps its time on the recording clock while the
// playback clock runs fast; the short rt60 lets each click's echoes die away
// before the next.
TEST(BenchClassroom, DirectSoundFollowsTheDriftingPlaybackClock) {
  const bench::Settings s = Classroom("left=0.10,right=0.40,drift=300,rt60=0.15,latency=3");
  const std::vector<int16_t> y = Record(s, 5);
  for (int k = 0; k < 5; ++k) {
    for (int m = 0; m < 2; ++m) {
      const double metres = m == 0 ? 0.10 : 0.40;
      const double expected = Expected(s, metres, 4096.0 * k + kClickCentre, 343.3595);
      EXPECT_NEAR(PeakNear(y, m, expected), expected, 0.01) << "buffer " << k << ", mic " << m;
    }
  }
}

TEST(BenchClassroom, MonoHearsTheLeftMicrophoneOnBothChannels) {
  const bench::Settings s = Classroom("left=0.2,right=0.7,mono=1");
  const std::vector<int16_t> y = Record(s, 1);
  for (size_t i = 0; i < y.size(); i += 2) ASSERT_EQ(y[i], y[i + 1]) << i / 2;
  const double expected = kClickCentre + Expected(s, 0.2, 0, 343.3595);
  EXPECT_NEAR(PeakNear(y, 1, expected), expected, 0.01);
}

// The room is heard beyond its direct sound: the table's reflection arrives
// when the classroom says, and the tail goes on long after the click.
TEST(BenchClassroom, ReflectionsAndTailAreHeard) {
  const bench::Settings s = Classroom("left=0.5,right=1.0");
  const std::vector<int16_t> y = Record(s, 1);
  const room::ClassroomResponse exact = room::MakeClassroom(bench::ClassroomFor(s), kRate);
  const room::Arrival table = exact.microphone[0].firstReflection;
  ASSERT_GT(table.frames, 0);
  const double at = kClickCentre + table.frames;
  EXPECT_NEAR(At(y, 0, at), kClickPeak * table.gain,
              kClickPeak * std::fabs(table.gain) * 0.05 + 3e-4);
  double late = 0;
  for (int i = 3000; i < 4000; ++i) late = std::max(late, std::fabs(y[2 * size_t(i)] / 32768.0));
  EXPECT_GT(late, 1e-3) << "the reverberation still sounds 70 ms after the click";
}

}  // namespace
}  // namespace wave
