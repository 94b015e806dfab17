// SPDX-License-Identifier: GPL-3.0-or-later
// The bench heard through a measured room response (room=PATH): a known shift
// between the file's channels comes back between the recorded channels, at any
// file rate, frame 0 of the file being the emission; and every file that cannot
// serve is refused with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BenchRecording.h"
#include "platform/wave/BandLimited.h"
#include "platform/wave/Bench.h"
#include "tests/soundfile/SoundFileTestSupport.h"

namespace wave {
namespace {

using soundfile::test::MakeSoundFile;
using soundfile::test::TempDir;
using test::At;
using test::kRate;
using test::PeakNear;
using test::Record;

constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr double kClickCentre = 20;

// Adds a band-limited impulse of `amplitude` at file frame `at` to channel c of
// interleaved stereo samples (32-bit full scale).
void AddImpulse(std::vector<int32_t>& samples, int c, double at, double amplitude) {
  const int whole = int(std::floor(at));
  const auto taps = BandLimitedDelay(at - whole);
  for (int i = 0; i < kBandLimitedTaps; ++i) {
    const int frame = whole + i - (kBandLimitedHalfWidth - 1);
    samples[size_t(2 * frame + c)] +=
        int32_t(std::lrint(taps[size_t(i)] * amplitude * 2147483647.0));
  }
}

// A response file at `rate`: an impulse at file frame `at` on the left, `shift`
// frames later on the right.
std::string ShiftedImpulses(const TempDir& dir, int rate, double at, double shift) {
  const std::string path = dir.File("shift-" + std::to_string(rate) + ".wav");
  std::vector<int32_t> samples(size_t(2 * (int(at) + 400)), 0);
  AddImpulse(samples, 0, at, 0.5);
  AddImpulse(samples, 1, at + shift, 0.5);
  MakeSoundFile(path, kFloatWav, rate, 2, samples);
  return path;
}

bench::Settings ThroughFile(const std::string& path, const std::string& more = "") {
  bench::Settings s;
  std::string error;
  EXPECT_TRUE(bench::ParseSettings("noise=0,room=" + path + more, &s, &error)) << error;
  return s;
}

struct Shift {
  int rate;      // of the file
  double at;     // file frames from the emission to the left impulse
  double shift;  // file frames from the left impulse to the right one
};

TEST(BenchRoomFile, AShiftBetweenTheFilesChannelsComesBackBetweenTheRecordedOnes) {
  const Shift cases[] = {{44100, 40, 0.37}, {44100, 25, 0.0},  {44100, 60, 3.81},
                         {48000, 50, 0.25}, {96000, 120, 1.6}, {22050, 30, 0.5}};
  TempDir dir;
  for (const Shift& c : cases) {
    const bench::Settings s =
        ThroughFile(ShiftedImpulses(dir, c.rate, c.at, c.shift), ",latency=5");
    EXPECT_FALSE(bench::ExactDelayKnown(s));
    const std::vector<int16_t> y = Record(s, 1);
    const double scale = kRate / c.rate;  // bench frames per file frame
    const double left = kClickCentre + 5 + c.at * scale;
    const double right = left + c.shift * scale;
    const std::string name = std::to_string(c.rate) + " Hz, shift " + std::to_string(c.shift);
    EXPECT_NEAR(PeakNear(y, 0, left), left, 0.02) << name;
    EXPECT_NEAR(PeakNear(y, 1, right) - PeakNear(y, 0, left), c.shift * scale, 0.01) << name;
    if (c.rate == kRate) {
      // The larger impulse, whole on a frame, becomes the largest tap: 0.1.
      EXPECT_NEAR(At(y, 0, left), 16000.0 / 32768 * 0.1, 2e-4) << name;
    }
  }
}

// The loudspeaker's drift and the microphones' sensitivities apply as in free
// field.
TEST(BenchRoomFile, DriftAndSensitivitiesApply) {
  TempDir dir;
  const bench::Settings s =
      ThroughFile(ShiftedImpulses(dir, 44100, 30, 0), ",drift=500,gainl=2,gainr=0.5");
  const std::vector<int16_t> y = Record(s, 3);
  for (int k = 0; k < 3; ++k) {
    const double at = (4096.0 * k + kClickCentre) / 1.0005 + 30;
    EXPECT_NEAR(PeakNear(y, 0, at), at, 0.02) << "buffer " << k;
    EXPECT_NEAR(At(y, 0, at) / At(y, 1, at), 4.0, 0.01) << "buffer " << k;
  }
}

struct BadFile {
  const char* name;
  const char* reason;  // what the refusal must say
};

// Writes the fixture `name` into `dir`; returns its path.
std::string MakeBadFile(const TempDir& dir, const std::string& name) {
  const std::string path = dir.File(name);
  std::vector<int32_t> impulse(2 * 100, 0);
  impulse[20] = 1 << 30;
  if (name == "text.wav") soundfile::test::WriteBytes(path, {'h', 'e', 'l', 'l', 'o', '\n'});
  if (name == "one-channel.wav") MakeSoundFile(path, kFloatWav, 44100, 1, impulse);
  if (name == "no-frames.wav") MakeSoundFile(path, kFloatWav, 44100, 2, {});
  if (name == "zeros.wav") MakeSoundFile(path, kFloatWav, 44100, 2, std::vector<int32_t>(200, 0));
  if (name == "eleven-seconds.flac") {
    std::vector<int32_t> samples(2 * 11 * 8000, 0);
    samples[20] = 1 << 30;
    MakeSoundFile(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 2, samples);
  }
  if (name == "4-khz.wav") MakeSoundFile(path, kFloatWav, 4000, 2, impulse);
  return path;
}

TEST(BenchRoomFile, FilesThatCannotServeAreRefusedWithTheirReason) {
  const BadFile cases[] = {
      {"missing.wav", "does not exist"},
      {"text.wav", "not a sound file"},
      {"one-channel.wav", "one channel"},
      {"no-frames.wav", "no frames"},
      {"zeros.wav", "all its samples are zero"},
      {"eleven-seconds.flac", "more than 10 seconds"},
      {"4-khz.wav", "4000 Hz; expected 8000 to 384000 Hz"},
  };
  TempDir dir;
  for (const BadFile& c : cases) {
    const std::string path = MakeBadFile(dir, c.name);
    bench::Settings s;
    s.left = 0.42;
    std::string error;
    EXPECT_FALSE(bench::ParseSettings("room=" + path, &s, &error)) << c.name;
    EXPECT_NE(error.find("for room: the file"), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_DOUBLE_EQ(s.left, 0.42) << "nothing stored from a refused string";
  }
}

}  // namespace
}  // namespace wave
