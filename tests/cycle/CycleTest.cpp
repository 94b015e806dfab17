// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement cycle: the click written into played buffers, the conversion
// of recorded buffers into the rings, start and stop through the window, and the
// whole measurement on the bench.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <string>
#include <vector>

#include "CycleFixture.h"

namespace cycle {
namespace {

// ---- The click in every played buffer ----------------------------------------------

struct FillCase {
  const char* name;
  int32_t size;
  bool left;
  bool right;
};

class FillBuffer : public WindowOnBench, public testing::WithParamInterface<FillCase> {};

TEST_P(FillBuffer, WritesTheClickOnCheckedChannelsAndLeavesTrailingBytes) {
  const FillCase& c = GetParam();
  Form->CheckBoxL->setChecked(c.left);
  Form->CheckBoxR->setChecked(c.right);
  std::vector<char> bytes(kBytes + 8, static_cast<char>(0x5A));
  int32_t size = c.size;
  EXPECT_TRUE(Form->AudioOut1FillBuffer(bytes.data(), size));
  EXPECT_EQ(size, c.size);

  const int frames = c.size / 4;
  for (int i = 0; i < frames; ++i) {
    const int16_t click = i == 0 ? 32767 : (i == 2 ? -32767 : 0);
    ASSERT_EQ(SampleAt(bytes, i, 0), c.left ? click : 0) << "left frame " << i;
    ASSERT_EQ(SampleAt(bytes, i, 1), c.right ? click : 0) << "right frame " << i;
  }
  for (std::size_t b = static_cast<std::size_t>(frames) * 4; b < bytes.size(); ++b) {
    ASSERT_EQ(bytes[b], static_cast<char>(0x5A)) << "byte " << b << " beyond the last frame";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FillBuffer,
                         testing::Values(FillCase{"FullBufferBoth", 16384, true, true},
                                         FillCase{"TwoTrailingBytes", 16386, true, true},
                                         FillCase{"TwoFramesNoNegativeHalf", 8, true, true},
                                         FillCase{"LessThanAFrame", 3, true, true},
                                         FillCase{"BothClearedIsSilence", 16384, false, false},
                                         FillCase{"OnlyLeft", 16384, true, false},
                                         FillCase{"NegativeSize", -4, true, true}),
                         [](const testing::TestParamInfo<FillCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- A recorded buffer into the rings -------------------------------------------------

struct RecordCase {
  const char* name;
  int32_t size;
  int shiftPosition;  // position of the shift bar
  int firstIndex;     // ring index of frame 0
};

class RecordBuffer : public WindowOnBench, public testing::WithParamInterface<RecordCase> {};

TEST_P(RecordBuffer, StoresFramesRotatedByTheShiftAndPlots) {
  const RecordCase& c = GetParam();
  Form->ScrollBarShift->setValue(c.shiftPosition);
  Form->LeftSamples.fill(-7.0f);
  Form->RightSamples.fill(-7.0f);
  Form->TriggerTime = 12345.0f;  // paintData resets it

  std::vector<char> bytes(static_cast<std::size_t>(std::max(c.size, 0)) + 4, 0);
  const int frames = c.size / 4;
  for (int i = 0; i < frames; ++i) {
    PutSample(bytes, i, 0, static_cast<int16_t>(i % 30000));
    PutSample(bytes, i, 1, static_cast<int16_t>(-(i % 30000)));
  }
  int32_t size = c.size;
  EXPECT_TRUE(Form->AudioIn1BufferFilled(bytes.data(), size));
  EXPECT_EQ(size, c.size);
  EXPECT_NE(Form->TriggerTime, 12345.0f) << "paintData was not called";

  std::vector<bool> written(kFrames, false);
  for (int i = 0; i < frames; ++i) {
    const int k = (c.firstIndex + i) & 4095;
    written[k] = true;
    ASSERT_EQ(Form->LeftSamples[k], static_cast<float>((i % 30000) / 327.68)) << i;
    ASSERT_EQ(Form->RightSamples[k], static_cast<float>(-(i % 30000) / 327.68)) << i;
  }
  for (int k = 0; k < kFrames; ++k) {
    if (!written[k]) {
      ASSERT_EQ(Form->LeftSamples[k], -7.0f) << "index " << k << " was rewritten";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordBuffer,
                         testing::Values(RecordCase{"FullBuffer", 16384, 19, 0},
                                         RecordCase{"TwoTrailingBytes", 16386, 19, 0},
                                         RecordCase{"LessThanAFrameStillPlots", 3, 19, 0},
                                         RecordCase{"Shift5ms", 16384, 1, 220},
                                         RecordCase{"Shift90msPartial", 400, 18, 3969}),
                         [](const testing::TestParamInfo<RecordCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(WindowOnBench, RecordedFrame3876LandsAtIndexZeroWithA5msShift) {
  Form->ScrollBarShift->setValue(1);
  std::vector<char> bytes(kBytes, 0);
  PutSample(bytes, 3876, 0, 1000);
  PutSample(bytes, 0, 0, 2000);
  int32_t size = kBytes;
  Form->AudioIn1BufferFilled(bytes.data(), size);
  EXPECT_EQ(Form->LeftSamples[0], static_cast<float>(1000 / 327.68));
  EXPECT_EQ(Form->LeftSamples[220], static_cast<float>(2000 / 327.68));
}

TEST_F(WindowOnBench, ExtremeSamplesBecomePercentOfFullScale) {
  std::vector<char> bytes(kBytes, 0);
  PutSample(bytes, 0, 0, -32768);
  PutSample(bytes, 1, 0, 32767);
  PutSample(bytes, 2, 0, 0);
  int32_t size = kBytes;
  Form->AudioIn1BufferFilled(bytes.data(), size);
  EXPECT_EQ(Form->LeftSamples[0], -100.0f);
  EXPECT_EQ(Form->LeftSamples[1], 99.99695f);
  EXPECT_EQ(Form->LeftSamples[2], 0.0f);
}

// ---- Start and stop through the window -------------------------------------------------

TEST_F(WindowOnBench, NoInputDeviceLeavesStartVisibleAndNothingStartedButSaysWhy) {
  wave::fault::FailAlways(wave::fault::Op::InOpen, wave::MMSYSERR_BADDEVICEID);
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  EXPECT_TRUE(Form->StartButton->isVisible());
  EXPECT_FALSE(Form->PauseButton->isVisible());
  EXPECT_FALSE(Form->AudioIn1->IsOpen);
  EXPECT_FALSE(Form->AudioOut1->IsOpen);
  EXPECT_EQ(wave::fault::Calls(wave::fault::Op::OutOpen), 0);
}

TEST_F(WindowOnBench, PressingPauseStopsRecordingFirstThenPlaybackAndStartsAgain) {
  WatchStops();
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  ASSERT_TRUE(Form->PauseButton->isVisible());
  EXPECT_FALSE(Form->StartButton->isVisible());
  EXPECT_TRUE(Form->AudioIn1->IsOpen);
  EXPECT_TRUE(Form->AudioOut1->IsOpen);
  wave::bench::Advance(3 * kFrames);

  QTest::mouseClick(Form->PauseButton, Qt::LeftButton);
  EXPECT_FALSE(Form->AudioIn1->IsOpen);
  EXPECT_FALSE(Form->AudioOut1->IsOpen);
  EXPECT_TRUE(Form->StartButton->isVisible());
  EXPECT_FALSE(Form->PauseButton->isVisible());
  EXPECT_EQ(Form->AudioIn1->FailureText, "Wave Input device is already open");
  Pump();
  EXPECT_EQ(StopLog, "in out ");

  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  EXPECT_TRUE(Form->PauseButton->isVisible());
  EXPECT_TRUE(Form->AudioIn1->IsOpen);
  EXPECT_TRUE(Form->AudioOut1->IsOpen);
}

// The window says so (FailureTest.cpp), but recording goes on.
TEST_F(WindowOnBench, RecordingRunsWhenPlaybackCannotStart) {
  wave::fault::FailAlways(wave::fault::Op::OutOpen, wave::MMSYSERR_ALLOCATED);
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  EXPECT_TRUE(Form->PauseButton->isVisible());
  EXPECT_TRUE(Form->AudioIn1->IsOpen);
  EXPECT_FALSE(Form->AudioOut1->IsOpen);
}

TEST_F(WindowOnBench, ClosingTheWindowWhileMeasuringHaltsRecordingThenPlayback) {
  WatchStops();
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  wave::bench::Advance(2 * kFrames);
  EXPECT_TRUE(Form->close());
  EXPECT_FALSE(Form->isVisible());
  EXPECT_FALSE(Form->AudioIn1->IsOpen);
  EXPECT_FALSE(Form->AudioOut1->IsOpen);
  Pump();
  EXPECT_EQ(StopLog, "in out ");
}

// ---- The whole measurement on the bench -------------------------------------------------

// Position of the largest sample, refined by a parabola through its neighbours.
double PeakIndex(const std::array<float, 4096>& samples, int from, int to) {
  int best = from;
  for (int i = from; i < to; ++i) {
    if (samples[i] > samples[best]) best = i;
  }
  const double a = samples[best - 1], b = samples[best], c = samples[best + 1];
  const double bend = a - 2 * b + c;
  return best + (bend == 0 ? 0.0 : 0.5 * (a - c) / bend);
}

TEST_F(WindowOnBench, ClickTravelsToBothMicrophonesInTheTimeTheRoomGives) {
  Room.left = 0.10;
  Room.right = 0.60;
  Room.temp = 20;
  wave::bench::Configure(Room);
  Form->CheckBoxR->setChecked(false);  // the click from one channel only: no clipping
  Form->CheckBoxMicR->setChecked(true);

  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  ASSERT_TRUE(Form->PauseButton->isVisible());
  wave::bench::Advance(6 * kFrames);

  const double leftDelay = wave::bench::DelayFrames(Room, 0.10, kRate);
  const double rightDelay = wave::bench::DelayFrames(Room, 0.60, kRate);
  ASSERT_NE(Form->TriggerTime, -999.0f);
  const double triggerIndex = Form->TriggerTime * 44.1;
  EXPECT_NEAR(triggerIndex, leftDelay, 1.0);

  const double leftPeak = PeakIndex(Form->LeftSamples, 1, 200);
  const double rightPeak = PeakIndex(Form->RightSamples, 1, 200);
  EXPECT_NEAR(leftPeak, leftDelay, 0.5);
  // 0.50 m further at 343.36 m/s: 1.456 ms, within one sample.
  EXPECT_NEAR((rightPeak - leftPeak) / 44.1, 0.50 / wave::bench::SpeedOfSound(Room) * 1000,
              1 / 44.1);
  EXPECT_NEAR(rightPeak - leftPeak, rightDelay - leftDelay, 1.0);
}

TEST_F(WindowOnBench, ZeroAtTheTriggerThenMovingTheMicrophoneReadsTheDifference) {
  Room.left = 0.10;
  wave::bench::Configure(Room);
  Form->CheckBoxR->setChecked(false);
  QTest::mouseClick(Form->StartButton, Qt::LeftButton);
  wave::bench::Advance(4 * kFrames);
  ASSERT_NE(Form->TriggerTime, -999.0f);
  QTest::mouseClick(Form->Button1, Qt::LeftButton);
  EXPECT_EQ(Form->ZeroOffset, Form->TriggerTime);

  Room.left = 0.20;  // still loud enough to pass the 20 % threshold
  wave::bench::Configure(Room);
  wave::bench::Advance(4 * kFrames);
  const double expectedMs = 0.10 / wave::bench::SpeedOfSound(Room) * 1000;
  EXPECT_NEAR(Form->TriggerTime - Form->ZeroOffset, expectedMs, 1 / 44.1 + 1e-6);
}

}  // namespace
}  // namespace cycle
