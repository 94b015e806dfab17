// SPDX-License-Identifier: GPL-3.0-or-later
// The stretch around a click that the zoom shows and the export writes, the CSV
// of a buffer read back, and the amplitude axis of the zoom.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cmath>
#include <string>
#include <vector>

#include "app/analysis/Csv.h"
#include "app/analysis/Plots.h"
#include "app/analysis/model/ClickTrace.h"
#include "platform/numbers/Numbers.h"
#include "tests/support/CsvCells.h"
#include "tests/support/GermanLocale.h"

namespace analysis {
namespace {

constexpr double kRate = 44100;
// Frames in one millisecond, 44.1. The expected windows below are written with it because the
// focus is counted in frames.
constexpr double kPerMs = kRate / 1000;

// A silent trace in which only the arrivals matter. NAN for an arrival means that the channel has
// none.
ClickTrace TraceOf(int frames, double left, double right) {
  ClickTrace t;
  t.left.assign(size_t(frames), 0.0f);
  t.right.assign(size_t(frames), 0.0f);
  t.sampleRate = kRate;
  t.leftArrival = left;
  t.rightArrival = right;
  return t;
}

// ---- The zoom's focus -----------------------------------------------------------------

struct FocusCase {
  const char* name;
  // `fallback` is the frame to show when both arrivals are NAN; NAN here means there is none
  // either.
  double left, right, fallback;
  double begin, end;  // expected, frames
};

class Focus : public testing::TestWithParam<FocusCase> {};

TEST_P(Focus, ShowsTheArrivalsWithAMillisecondBeforeAndTwoAfter) {
  const FocusCase& c = GetParam();
  ClickTrace t = TraceOf(4096, c.left, c.right);
  FocusOnArrivals(t, c.fallback);
  EXPECT_NEAR(t.focusBegin, c.begin, 1e-9);
  EXPECT_NEAR(t.focusEnd, c.end, 1e-9);
}

// The window runs from 44.1 frames before the first arrival to 88.2 after the last: 300 and 500
// give 255.9 to 588.2, in either order. One that sticks out is shifted and keeps its width: 10 and
// 20 would begin at -34.1, so both ends move up by 34.1, giving 0 to 142.3. At the end, 4090 would
// reach 4178.2, so the window becomes 3963.7 to 4096.
const FocusCase kFocus[] = {
    {"BothArrivals", 300, 500, 0, 300 - kPerMs, 500 + 2 * kPerMs},
    {"RightBeforeLeft", 500, 300, 0, 300 - kPerMs, 500 + 2 * kPerMs},
    {"OneArrivalIsThreeMsWide", 300, NAN, 0, 300 - kPerMs, 300 + 2 * kPerMs},
    {"AtTheStartShiftedIn", 10, 20, 0, 0, 20 + 2 * kPerMs + (kPerMs - 10)},
    {"AtTheEndShiftedIn", 4090, NAN, 0, 4096 - 3 * kPerMs, 4096},
    {"NoArrivalAroundTheFallback", NAN, NAN, 1000, 1000 - kPerMs, 1000 + 2 * kPerMs},
    {"NothingAtAllAtTheStart", NAN, NAN, NAN, 0, 3 * kPerMs},
};

INSTANTIATE_TEST_SUITE_P(Table, Focus, testing::ValuesIn(kFocus),
                         [](const testing::TestParamInfo<FocusCase>& info) {
                           // The name becomes part of the test's name, so it must be unique in the
                           // table and hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

// With 50 frames the window of at least 132.3 cannot be shifted in, so it is cut to the trace.
// This plain test can share the name Focus because the table's cases are registered as
// Table/Focus.
TEST(Focus, ATraceShorterThanTheWindowIsShownWhole) {
  ClickTrace t = TraceOf(50, 20, 30);
  FocusOnArrivals(t, 0);
  EXPECT_EQ(t.focusBegin, 0);
  EXPECT_EQ(t.focusEnd, 50);
  ClickTrace empty = TraceOf(0, NAN, NAN);
  FocusOnArrivals(empty, 0);
  EXPECT_EQ(empty.focusBegin, 0);
  EXPECT_EQ(empty.focusEnd, 0);
}

TEST(BufferTrace, TakesBothChannelsAndOnlyTheAcceptedArrivals) {
  std::vector<int16_t> samples(2 * 100, 0);
  // Samples are interleaved, left at 2 * f and right at 2 * f + 1. Full scale is 32768, so 16384
  // reads 0.5 and -32768 exactly -1.
  samples[2 * 10] = 16384;
  samples[2 * 10 + 1] = -32768;
  measure::ClickReading reading;
  reading.left.valid = true;
  reading.left.arrivalFrames = 10.25;
  reading.right.valid = false;  // the right channel clipped: timed, but not accepted
  reading.right.arrivalFrames = 11;
  reading.right.state = measure::ChannelState::kClipped;
  const ClickTrace t = TraceOfBuffer(samples.data(), 100, kRate, reading);
  ASSERT_EQ(t.Frames(), 100);
  EXPECT_EQ(t.left[10], 0.5f);
  EXPECT_EQ(t.right[10], -1.0f);
  EXPECT_EQ(t.leftArrival, 10.25);
  // The right channel has a time, 11, but without `valid` it must not appear as an arrival.
  EXPECT_TRUE(std::isnan(t.rightArrival));
  EXPECT_DOUBLE_EQ(t.MsAt(44.1), 1.0);
  EXPECT_LT(t.focusBegin, 10.25);
  // A null buffer or a negative frame count gives an empty trace, and the samples are not read.
  EXPECT_EQ(TraceOfBuffer(nullptr, 100, kRate, reading).Frames(), 0);
  EXPECT_EQ(TraceOfBuffer(samples.data(), -1, kRate, reading).Frames(), 0);
}

TEST(BufferTrace, FocusesOnAClickHeardButNotAcceptedToo) {
  std::vector<int16_t> samples(2 * 4096, 0);
  measure::ClickReading reading;
  reading.left.state = measure::ChannelState::kClipped;  // heard at 300, not accepted
  // The onset only steers the focus, so the user sees the click that was refused; the arrival
  // itself stays NAN.
  reading.left.onset = 300;
  reading.right.valid = true;
  reading.right.state = measure::ChannelState::kOk;
  reading.right.arrivalFrames = 364;
  reading.right.onset = 362;
  const ClickTrace t = TraceOfBuffer(samples.data(), 4096, kRate, reading);
  EXPECT_TRUE(std::isnan(t.leftArrival));
  EXPECT_NEAR(t.focusBegin, 300 - kPerMs, 1e-9);
  // For an accepted channel the arrival counts, not the onset: 364 + 88.2 = 452.2, where the onset
  // 362 would give 450.2.
  EXPECT_NEAR(t.focusEnd, 364 + 2 * kPerMs, 1e-9);
  // The right channel's old arrival and onset are still in the reading, but a silent channel must
  // not widen the window: its end falls back to 300 + 88.2 = 388.2.
  reading.right.state = measure::ChannelState::kSilent;
  reading.right.valid = false;
  const ClickTrace silentRight = TraceOfBuffer(samples.data(), 4096, kRate, reading);
  EXPECT_NEAR(silentRight.focusEnd, 300 + 2 * kPerMs, 1e-9);
}

// ---- CSV ------------------------------------------------------------------------------

TEST(TraceCsv, OneRowPerFrameWithTheArrivalsInEveryRow) {
  ZERDAK_USE_GERMAN_LOCALE(german);
  ClickTrace t = TraceOf(441, 13.5, NAN);
  // The trace begins at frame 1000 and at -5 ms, so index 100 is written as frame 1100 at -5 + 100
  // / 44.1, about -2.732 ms. It stands in rows[101], after the header.
  t.firstFrame = 1000;
  t.firstMs = -5;
  t.left[100] = 0.5f;
  t.right[100] = -0.25f;
  const auto rows = Rows(TraceCsv(t));
  ASSERT_EQ(rows.size(), 442u);
  EXPECT_EQ(rows[0].join(','),
            "frame,time_ms,left_percent,right_percent,left_arrival_ms,right_arrival_ms");
  const QStringList& row = rows[101];
  ASSERT_EQ(row.size(), 6);
  EXPECT_EQ(row[0], "1100");
  EXPECT_NEAR(Number(row[1]), -5 + 100 / 44.1, 1e-6);
  EXPECT_EQ(Number(row[2]), 50.0);
  EXPECT_EQ(Number(row[3]), -25.0);
  EXPECT_NEAR(Number(row[4]), -5 + 13.5 / 44.1, 1e-6);
  // A missing arrival leaves its cell empty and keeps the comma, so every row has six cells, as
  // the loop below checks.
  EXPECT_EQ(row[5], "") << "no right arrival";
  for (const QStringList& r : rows) ASSERT_EQ(r.size(), 6);
}

// ---- The zoom's amplitude axis --------------------------------------------------------

TEST(ZoomAxis, HoldsThePeakInStepsOfOneTwoFive) {
  // Pairs of peak and axis limit, both in percent. The limit is the next step at or above the
  // peak: 1.2 gives 2, 3 gives 5, 12 gives 20, while 2 stays 2. It never falls below 1, as for
  // silence or NAN, nor rises above 100, as for 140.
  const std::pair<double, double> cases[] = {
      {0.0, 1.0},  {0.3, 1.0},   {1.0, 1.0},    {1.2, 2.0},     {2.0, 2.0},     {3.0, 5.0},
      {7.0, 10.0}, {12.0, 20.0}, {55.0, 100.0}, {100.0, 100.0}, {140.0, 100.0}, {NAN, 1.0},
  };
  for (const auto& [peak, limit] : cases) EXPECT_EQ(AmplitudeLimit(peak), limit) << peak;
}

}  // namespace
}  // namespace analysis
