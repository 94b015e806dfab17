// SPDX-License-Identifier: GPL-3.0-or-later
// The clicks of a recording made elsewhere as the analysis window takes them
// from the measurement unit: every click of a sound file with its delay, and
// the stretch around each that the zoom shows, its arrivals the measured delay
// apart, also for clicks at the very edges of the file.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/analysis/model/RecordingClicks.h"
#include "tests/measure/Signals.h"

namespace analysis {
namespace {

using measure::test::Gabor;
using measure::test::Source;

soundfile::Recording RecordingOf(const std::vector<int16_t>& interleaved, int rate) {
  soundfile::Recording r;
  r.sampleRate = rate;
  for (size_t i = 0; i + 1 < interleaved.size(); i += 2) {
    r.left.push_back(interleaved[i] / 32768.0f);
    r.right.push_back(interleaved[i + 1] / 32768.0f);
  }
  return r;
}

struct Train {
  int rate = 48000;
  int clicks = 6;
  double first = 0.1;     // s
  double spacing = 0.25;  // s
  double delay = 17.37;   // frames, L->R
  double gainLeft = 0.5, gainRight = 0.2;
  double noise = 0.0005;

  double OnsetFrame(int i) const { return (first + spacing * i) * rate; }
  soundfile::Recording Make() const {
    std::vector<Source> left, right;
    const auto pulse = Gabor(3000, 0.15, rate);
    for (int i = 0; i < clicks; ++i) {
      const double at = OnsetFrame(i);
      left.push_back({pulse, at, gainLeft});
      right.push_back({pulse, at + delay, gainRight});
    }
    const int frames = int((first + spacing * clicks) * rate);
    return RecordingOf(measure::test::Stereo(frames, left, right, noise, 7), rate);
  }
};

class ClickTrain : public testing::TestWithParam<int> {};

TEST_P(ClickTrain, EveryClickOfTheFileWithItsFractionalDelay) {
  Train train;
  train.rate = GetParam();
  const measure::RecordingAnalysis found = AnalyseClicks(train.Make());
  ASSERT_TRUE(found.usable);
  ASSERT_EQ(found.transients.size(), size_t(train.clicks));
  EXPECT_EQ(found.accepted, train.clicks);
  const double exactMs = train.delay / train.rate * 1000;
  for (int i = 0; i < train.clicks; ++i) {
    const measure::TransientReading& c = found.transients[size_t(i)];
    EXPECT_NEAR(double(c.transient.frame), train.OnsetFrame(i), 0.5 * train.rate / 1000)
        << "click " << i << " found where it rises";
    ASSERT_TRUE(c.delay.valid) << measure::Describe(c.delay.verdict);
    EXPECT_NEAR(c.delay.ms, exactMs, 0.001) << "within 1 us";
  }
  ASSERT_TRUE(found.delay.valid);
  EXPECT_NEAR(found.delay.mean, exactMs, 0.0005);
}

INSTANTIATE_TEST_SUITE_P(Rates, ClickTrain, testing::Values(44100, 48000, 96000));

TEST(Clicks, ChannelsOfDifferentLengthsAreReadAsFarAsBothGo) {
  Train train;
  soundfile::Recording r = train.Make();
  r.right.resize(size_t(train.OnsetFrame(3)));  // the right channel ends before click 3
  const measure::RecordingAnalysis found = AnalyseClicks(r);
  EXPECT_EQ(found.transients.size(), 3u);
  EXPECT_TRUE(AnalyseClicks(soundfile::Recording()).transients.empty());
}

TEST(ClickStretch, ArrivalsStandTheMeasuredDelayApart) {
  Train train;
  const soundfile::Recording r = train.Make();
  const measure::RecordingAnalysis found = AnalyseClicks(r);
  ASSERT_GE(found.transients.size(), 2u);
  const measure::TransientReading& c = found.transients[1];
  ASSERT_TRUE(c.delay.valid);
  const ClickTrace t = TraceOfClick(r, c);
  EXPECT_DOUBLE_EQ(t.firstMs, -5.0);
  EXPECT_EQ(t.firstFrame, c.transient.frame - 240);
  EXPECT_EQ(t.Frames(), 240 + 960);
  EXPECT_NEAR(t.rightArrival - t.leftArrival, c.delay.frames, 1e-9);
  // The left arrival is the onset near where the pulse was placed.
  EXPECT_NEAR(t.firstFrame + t.leftArrival, train.OnsetFrame(1), 0.4 * train.rate / 1000);
  EXPECT_LT(t.focusBegin, t.leftArrival);
  EXPECT_GT(t.focusEnd, t.rightArrival);
  EXPECT_EQ(t.left[size_t(t.leftArrival)], r.left[size_t(t.firstFrame + int64_t(t.leftArrival))]);
}

TEST(ClickStretch, ClicksAtTheVeryEdgesStayWithinTheFile) {
  Train train;
  train.first = 0.001;
  train.clicks = 2;
  train.spacing = 0.2;
  soundfile::Recording r = train.Make();
  // Cut the recording inside its last click.
  const size_t cut = size_t(train.OnsetFrame(1) + 10);
  r.left.resize(cut);
  r.right.resize(cut);
  const measure::RecordingAnalysis found = AnalyseClicks(r);
  ASSERT_FALSE(found.transients.empty());
  for (const measure::TransientReading& c : found.transients) {
    const ClickTrace t = TraceOfClick(r, c);
    EXPECT_GE(t.firstFrame, 0);
    EXPECT_LE(t.firstFrame + t.Frames(), int64_t(cut));
    EXPECT_GE(t.focusBegin, 0.0);
    EXPECT_LE(t.focusEnd, double(t.Frames()));
  }
}

}  // namespace
}  // namespace analysis
