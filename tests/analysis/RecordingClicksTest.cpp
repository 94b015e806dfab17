// The clicks of a recording made elsewhere: every transient found once (not
// its ringing or echo), the L->R delay of each with the live measurement's
// estimator, the statistics, and defined results for recordings with nothing
// to find or a click at the very edge.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/analysis/RecordingClicks.h"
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
  double echoMs = 0;  // an echo of half the level this far behind each click; 0: none
  double noise = 0.0005;

  double OnsetFrame(int i) const { return (first + spacing * i) * rate; }
  soundfile::Recording Make() const {
    std::vector<Source> left, right;
    const auto pulse = Gabor(3000, 0.15, rate);
    for (int i = 0; i < clicks; ++i) {
      const double at = OnsetFrame(i);
      left.push_back({pulse, at, gainLeft});
      right.push_back({pulse, at + delay, gainRight});
      if (echoMs > 0) {
        left.push_back({pulse, at + echoMs * rate / 1000, gainLeft / 2});
        right.push_back({pulse, at + delay + echoMs * rate / 1000, gainRight / 2});
      }
    }
    const int frames = int((first + spacing * clicks) * rate);
    return RecordingOf(measure::test::Stereo(frames, left, right, noise, 7), rate);
  }
};

class ClickTrain : public testing::TestWithParam<int> {};

TEST_P(ClickTrain, EveryClickOnceWithItsFractionalDelay) {
  Train train;
  train.rate = GetParam();
  const RecordingAnalysis found = AnalyseRecording(train.Make());
  EXPECT_EQ(found.sampleRate, train.rate);
  ASSERT_EQ(found.clicks.size(), size_t(train.clicks));
  EXPECT_EQ(found.accepted, train.clicks);
  const double exactMs = train.delay / train.rate * 1000;
  for (int i = 0; i < train.clicks; ++i) {
    const FoundClick& c = found.clicks[size_t(i)];
    EXPECT_NEAR(double(c.position), train.OnsetFrame(i), 0.5 * train.rate / 1000)
        << "click " << i << " found where it rises";
    ASSERT_TRUE(c.reading.valid) << measure::Describe(c.reading.verdict);
    EXPECT_NEAR(c.reading.ms, exactMs, 0.001) << "within 1 us";
  }
  ASSERT_TRUE(found.delay.valid);
  // The robust rule may set aside a click that lies a hair off the others.
  EXPECT_EQ(found.delay.n + found.delay.outliers, train.clicks);
  EXPECT_NEAR(found.delay.mean, exactMs, 0.0005);
  EXPECT_EQ(found.warnings, measure::kNoWarning);
}

INSTANTIATE_TEST_SUITE_P(Rates, ClickTrain, testing::Values(44100, 48000, 96000));

TEST(Transients, AnEchoWithinTheHoldOffIsNotAnotherClick) {
  Train train;
  train.echoMs = 20;
  const RecordingAnalysis found = AnalyseRecording(train.Make());
  ASSERT_EQ(found.clicks.size(), size_t(train.clicks));
  EXPECT_NEAR(found.delay.mean, train.delay / train.rate * 1000, 0.001);
}

TEST(Transients, ClicksFartherApartThanTheHoldOffAreAllFound) {
  Train train;
  train.spacing = 0.065;
  train.clicks = 10;
  EXPECT_EQ(AnalyseRecording(train.Make()).clicks.size(), 10u);
}

TEST(Transients, NothingInSilenceNoiseOrAnOffset) {
  std::mt19937 random(3);
  std::normal_distribution<float> gauss(0.0f, 0.001f);
  soundfile::Recording quiet;
  quiet.sampleRate = 44100;
  quiet.left.assign(44100, 0.0f);
  quiet.right.assign(44100, 0.0f);
  EXPECT_TRUE(AnalyseRecording(quiet).clicks.empty()) << "silence";
  for (size_t i = 0; i < quiet.left.size(); ++i) {
    quiet.left[i] = 0.3f + gauss(random);
    quiet.right[i] = -0.2f + gauss(random);
  }
  const RecordingAnalysis found = AnalyseRecording(quiet);
  EXPECT_TRUE(found.clicks.empty()) << "noise on an offset";
  EXPECT_FALSE(found.delay.valid);
  EXPECT_EQ(found.accepted, 0);
}

TEST(Transients, IdenticalChannelsAreSaid) {
  Train train;
  train.delay = 0;
  train.gainRight = train.gainLeft;
  train.noise = 0;
  const RecordingAnalysis found = AnalyseRecording(train.Make());
  EXPECT_TRUE(found.warnings & measure::kIdenticalChannels);
}

TEST(Transients, ClicksAtTheVeryEdgesGiveDefinedReadings) {
  Train train;
  train.first = 0;
  train.clicks = 2;
  train.spacing = 0.2;
  soundfile::Recording r = train.Make();
  // Cut the recording inside its last click.
  const size_t cut = size_t(train.OnsetFrame(1) + 10);
  r.left.resize(cut);
  r.right.resize(cut);
  const RecordingAnalysis found = AnalyseRecording(r);
  for (const FoundClick& c : found.clicks) {
    EXPECT_GE(c.position, 0);
    EXPECT_LT(c.position, int64_t(cut));
    if (c.reading.valid) {
      EXPECT_TRUE(std::isfinite(c.reading.ms));
    }
    const ClickTrace t = TraceOfClick(r, c);
    EXPECT_LE(t.focusEnd, double(t.Frames()));
    EXPECT_GE(t.focusBegin, 0.0);
  }
  EXPECT_EQ(found.accepted, found.delay.n);
}

TEST(Transients, FullScaleNoiseIsNoCrashAndNoNumberThatIsNot) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> any(-1.0f, 1.0f);
  soundfile::Recording r;
  r.sampleRate = 48000;
  for (int i = 0; i < 48000; ++i) {
    r.left.push_back(any(random));
    r.right.push_back(any(random));
  }
  const RecordingAnalysis found = AnalyseRecording(r);
  for (const FoundClick& c : found.clicks) {
    if (c.reading.valid) {
      EXPECT_TRUE(std::isfinite(c.reading.ms));
    }
  }
  if (found.delay.valid) {
    EXPECT_TRUE(std::isfinite(found.delay.mean));
  }
}

TEST(Transients, UnusableRecordingsGiveAnEmptyAnalysis) {
  soundfile::Recording odd;
  odd.sampleRate = 100;  // below what the estimator measures
  odd.left.assign(1000, 0.5f);
  odd.right.assign(1000, 0.5f);
  EXPECT_TRUE(AnalyseRecording(odd).clicks.empty());
  odd.sampleRate = 48000;
  odd.right.resize(10);  // channels of different lengths
  EXPECT_TRUE(AnalyseRecording(odd).clicks.empty());
  EXPECT_TRUE(AnalyseRecording(soundfile::Recording()).clicks.empty());
  EXPECT_TRUE(FindTransients({}, {}, 48000).empty());
}

TEST(ClickStretch, ArrivalsStandTheMeasuredDelayApart) {
  Train train;
  const soundfile::Recording r = train.Make();
  const RecordingAnalysis found = AnalyseRecording(r);
  ASSERT_FALSE(found.clicks.empty());
  const FoundClick& c = found.clicks[1];
  ASSERT_TRUE(c.reading.valid);
  const ClickTrace t = TraceOfClick(r, c);
  EXPECT_DOUBLE_EQ(t.firstMs, -5.0);
  EXPECT_EQ(t.firstFrame, c.position - 240);
  EXPECT_NEAR(t.rightArrival - t.leftArrival, c.reading.frames, 1e-9);
  // The left arrival is the onset near where the pulse was placed.
  EXPECT_NEAR(t.firstFrame + t.leftArrival, train.OnsetFrame(1), 0.4 * train.rate / 1000);
  EXPECT_GE(t.focusBegin, 0.0);
  EXPECT_LE(t.focusEnd, double(t.Frames()));
  EXPECT_LT(t.focusBegin, t.leftArrival);
  EXPECT_GT(t.focusEnd, t.rightArrival);
}

}  // namespace
}  // namespace analysis
