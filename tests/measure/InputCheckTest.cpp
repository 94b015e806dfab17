// SPDX-License-Identifier: GPL-3.0-or-later
// The input check over the engine's readings of synthetic buffers whose
// channels are known: a doubled mono input, a silent channel, clipping, a level
// that changes, and which channel carries the loudspeaker's electrical signal.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "measure/InputCheck.h"
#include "tests/measure/Signals.h"

namespace measure {
namespace {

using test::Gabor;
using test::Source;
using test::Stereo;

constexpr double kRate = 44100;
constexpr int kFrames = 4096;

// A click as a small loudspeaker or the electrical line gives it.
Source ClickAt(double frame, double level = 0.4) {
  return {Gabor(3000, 0.1, kRate), frame, level};
}

// A click with the room in it: the table answers 30 frames (0.68 ms) later.
std::vector<Source> WithRoom(double frame) {
  return {ClickAt(frame), ClickAt(frame + 30, 0.25)};
}

struct Buffer {
  std::vector<Source> left, right;
  bool mono = false;  // the left channel's samples on both
};

struct InputCase {
  const char* name;
  InputSetup setup;
  std::function<Buffer(int click)> buffer;
  std::vector<InputFinding> findings;
};

using F = InputFinding;

void PrintTo(const InputCase& c, std::ostream* out) {
  *out << c.name;
}

class Inputs : public testing::TestWithParam<InputCase> {};

TEST_P(Inputs, TheFirstClicksSayWhatIsConnected) {
  const InputCase& c = GetParam();
  Engine engine;
  InputCheck check(c.setup);
  for (int i = 0; i < check.Needed(); ++i) {
    EXPECT_TRUE(check.Findings().empty()) << "said before the check is complete";
    const Buffer b = c.buffer(i);
    std::vector<int16_t> samples = Stereo(kFrames, b.left, b.right, 0.0005, 11 + i);
    for (int f = 0; b.mono && f < kFrames; ++f) samples[2 * f + 1] = samples[2 * f];
    check.Feed(engine.Analyse(samples.data(), kFrames));
  }
  ASSERT_TRUE(check.Complete());
  const std::vector<InputFinding> found = check.Findings();
  std::string said;
  for (InputFinding f : found) said += std::string(Describe(f)) + "; ";
  EXPECT_EQ(found, c.findings) << said;
  const int reference = c.findings.back() == F::kReferenceLeft    ? 0
                        : c.findings.back() == F::kReferenceRight ? 1
                                                                  : -1;
  EXPECT_EQ(check.ReferenceChannel(), reference);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Inputs,
    testing::Values(InputCase{"TwoMicrophones",
                              InputSetup::kTwoMicrophones,
                              [](int) {
                                return Buffer{WithRoom(200), WithRoom(264)};
                              },
                              {F::kInputOk}},
                    InputCase{"MonoDoubledIsSaidFirst",
                              InputSetup::kReference,
                              [](int) {
                                return Buffer{{ClickAt(200, 1.5)}, {}, true};
                              },
                              {F::kIdenticalChannels, F::kLeftClipped, F::kRightClipped}},
                    InputCase{"RightSilent",
                              InputSetup::kTwoMicrophones,
                              [](int) {
                                return Buffer{WithRoom(200), {}};
                              },
                              {F::kRightSilent}},
                    InputCase{"NoClickAtAll",
                              InputSetup::kTwoMicrophones,
                              [](int) { return Buffer{}; },
                              {F::kNoClick}},
                    InputCase{"LeftClippedOnce",
                              InputSetup::kTwoMicrophones,
                              [](int i) {
                                return Buffer{{ClickAt(200, i == 5 ? 1.5 : 0.4)}, {ClickAt(264)}};
                              },
                              {F::kLeftClipped}},
                    InputCase{"GainControl",
                              InputSetup::kTwoMicrophones,
                              [](int i) {
                                const double level = i % 2 ? 0.15 : 0.5;
                                return Buffer{{ClickAt(200, level)}, {ClickAt(264, level)}};
                              },
                              {F::kLevelChanging}},
                    InputCase{"ReferenceOnTheLeft",
                              InputSetup::kReference,
                              [](int) {
                                return Buffer{{ClickAt(64)}, WithRoom(300)};
                              },
                              {F::kInputOk, F::kReferenceLeft}},
                    InputCase{"ReferenceOnTheRight",
                              InputSetup::kReference,
                              [](int) {
                                return Buffer{WithRoom(300), {ClickAt(64)}};
                              },
                              {F::kInputOk, F::kReferenceRight}},
                    InputCase{"TwoMicrophonesInARoomAreNoReference",
                              InputSetup::kReference,
                              [](int) {
                                return Buffer{WithRoom(64), WithRoom(300)};
                              },
                              {F::kInputOk, F::kNoReference}},
                    InputCase{"AWanderingEarlierChannelIsNoReference",
                              InputSetup::kReference,
                              [](int i) {
                                return Buffer{{ClickAt(64 + (i % 2) * 0.6)}, WithRoom(300)};
                              },
                              {F::kInputOk, F::kNoReference}},
                    InputCase{"NoChannelComesFirst",
                              InputSetup::kReference,
                              [](int) {
                                return Buffer{{ClickAt(64)}, {ClickAt(64, 0.3)}};
                              },
                              {F::kInputOk, F::kNoReference}}),
    [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST(InputCheck, ARestartLooksAgain) {
  Engine engine;
  InputCheck check;
  const std::vector<int16_t> silent(2 * kFrames, 0);
  for (int i = 0; i < check.Needed(); ++i) check.Feed(engine.Analyse(silent.data(), kFrames));
  ASSERT_FALSE(check.Findings().empty());
  check.Restart();
  EXPECT_FALSE(check.Complete());
  EXPECT_EQ(check.Seen(), 0);
  EXPECT_TRUE(check.Findings().empty());
}

}  // namespace
}  // namespace measure
