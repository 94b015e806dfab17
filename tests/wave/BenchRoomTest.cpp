// SPDX-License-Identifier: GPL-3.0-or-later
// The room's acoustics behind the bench keys, recorded through the wave layer on
// the manual clock: microphone gains, mono input, the wall's echo, the playback
// clock's drift and the loudspeaker's response, each against the exact answers
// that Bench.h gives.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <vector>

#include "BenchRecording.h"
#include "platform/wave/Bench.h"
#include "platform/wave/Wave.h"

namespace wave {
namespace {

using test::At;
using test::kFrames;
using test::kRate;
using test::PeakNear;
using test::Record;

bench::Settings Quiet() {
  bench::Settings s;
  s.noise = 0;
  s.left = 0.2;
  s.right = 0.5;
  return s;
}

TEST(BenchRoom, MicrophoneGainsScaleEachChannel) {
  bench::Settings s = Quiet();
  s.gainLeft = 0.5;
  s.gainRight = 3;
  const auto y = Record(s, 1);
  for (int c = 0; c < 2; ++c) {
    const double at = 20 + bench::ArrivalFrames(s, bench::MicrophoneDistance(s, c), 0, kRate);
    const double level = 16000 / 32768.0 * 0.05 / bench::MicrophoneDistance(s, c) *
                         (c == 0 ? s.gainLeft : s.gainRight);
    EXPECT_NEAR(PeakNear(y, c, at), at, 0.01) << c;
    EXPECT_NEAR(At(y, c, at), level, level * 0.01) << c;
  }
}

TEST(BenchRoom, MonoPutsTheLeftMicrophoneOnBothChannels) {
  bench::Settings s = Quiet();
  s.noise = 0.01;
  s.mono = true;
  const auto y = Record(s, 1);
  for (int i = 0; i < kFrames; ++i) ASSERT_EQ(y[2 * i], y[2 * i + 1]) << i;
  EXPECT_DOUBLE_EQ(bench::LeftToRightFrames(s, kRate), 0.0);
}

// Each microphone hears the echo along its own path, with the wall's coefficient.
TEST(BenchRoom, TheWallsEchoArrivesAlongEachMicrophonesPath) {
  bench::Settings s = Quiet();
  s.wall = 0.9;
  s.reflect = 0.6;
  const auto y = Record(s, 1);
  for (int c = 0; c < 2; ++c) {
    const double r = bench::MicrophoneDistance(s, c);
    const double echo = 20 + bench::EchoDelayFrames(s, r, kRate);
    EXPECT_NEAR(echo - 20, (2 * 0.9 - r) / bench::SpeedOfSound(s) * kRate, 1e-9);
    const double level = 16000 / 32768.0 * 0.05 * 0.6 / (2 * 0.9 - r);
    EXPECT_NEAR(PeakNear(y, c, echo), echo, 0.02) << c;
    EXPECT_NEAR(At(y, c, echo), level, level * 0.02) << c;
  }
  s.wall = 0;
  const auto plain = Record(s, 1);
  const double echo = 20 + 1.6 / bench::SpeedOfSound(s) * kRate;
  EXPECT_LT(std::fabs(At(plain, 0, echo)), 1e-4) << "no wall, no echo";
}

// A playback clock 200 ppm fast plays every buffer 0.82 frames earlier on the
// recording clock than the one before.
TEST(BenchRoom, DriftMovesTheClickAsTheExactAnswerSays) {
  bench::Settings s = Quiet();
  s.driftPpm = 200;
  const auto y = Record(s, 6);
  for (int k = 0; k < 6; ++k) {
    const double at = 20 + bench::ArrivalFrames(s, s.left, 4096.0 * k, kRate);
    EXPECT_NEAR(PeakNear(y, 0, at), at, 0.02) << "buffer " << k;
    EXPECT_NEAR(At(y, 0, at), 16000 / 32768.0 * 0.25, 0.003) << "buffer " << k;
  }
}

// The small loudspeaker: as loud at its peak as the ideal click, without DC, and
// its ringing dies away within a few milliseconds.
TEST(BenchRoom, SpeakerResponseRingsAndDiesAway) {
  bench::Settings s = Quiet();
  s.response = bench::Response::Speaker;
  const auto y = Record(s, 1, true);
  const int arrival = int(bench::ArrivalFrames(s, s.left, 0, kRate));
  double peak = 0, sum = 0, late = 0, ringing = 0;
  int peakAt = 0;
  for (int n = arrival; n < arrival + 400; ++n) {
    const double v = y[2 * n] / 32768.0;
    sum += v;
    if (std::fabs(v) > peak) peak = std::fabs(v), peakAt = n;
    if (n > arrival + 44 && n < arrival + 88) ringing = std::max(ringing, std::fabs(v));
    if (n > arrival + 220) late = std::max(late, std::fabs(v));
  }
  const double ideal = 16000 / 32768.0 * 0.25;
  EXPECT_NEAR(peak, ideal, ideal * 0.3) << "about as loud as the ideal response";
  EXPECT_LT(peakAt - arrival, 22) << "peak within 0.5 ms";
  EXPECT_GT(ringing, 0.05 * peak) << "still ringing after 1 ms";
  EXPECT_LT(late, 0.02 * peak) << "quiet after 5 ms";
  EXPECT_LT(std::fabs(sum), 0.05 * peak * 10) << "no DC";
}

}  // namespace
}  // namespace wave
