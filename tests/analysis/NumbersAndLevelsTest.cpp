// SPDX-License-Identifier: GPL-3.0-or-later
// What a person types and sees in the analysis window (numbers with either
// decimal point, refused with a reason, shown with the locale's), and the level
// meters' peaks, held peaks and clipping marks.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <string>
#include <vector>

#include "app/analysis/UserNumber.h"
#include "app/analysis/model/Levels.h"
#include "tests/support/DefaultLocale.h"

namespace analysis {
namespace {

// ---- Typed numbers -----------------------------------------------------------------

struct TypedCase {
  // Becomes the last part of the test's name through the generator below, so it must be unique in
  // the table and hold only ASCII letters, digits and underscores.
  const char* name;
  // UTF-8, because some rows hold characters outside ASCII, such as the typographic minus U+2212.
  const char* text;
  NumberStatus status;
  double value;  // with kOk
};

class Typed : public testing::TestWithParam<TypedCase> {};

TEST_P(Typed, IsReadAsAPersonMeantIt) {
  const TypedCase& c = GetParam();
  // Both limits belong to the range: -20 is accepted and 20,001 is refused. The third number is an
  // example for the refusal text and plays no part in judging the input.
  const UserNumber n = ReadUserNumber(QString::fromUtf8(c.text), NumberRange{-20, 20, 0.45});
  EXPECT_EQ(n.status, c.status) << c.text;
  // Refused rows carry 0 as a filler in the value column; it is not compared.
  if (c.status == NumberStatus::kOk) {
    EXPECT_DOUBLE_EQ(n.value, c.value) << c.text;
  }
}

// The refused rows fix where the two kinds of refusal part. 1e999 does not fit a double and counts
// as no number, while -1e6 is read properly and only then found out of range. 1.000,5 is refused
// rather than guessed at, since either separator may be the decimal point.
const TypedCase kTyped[] = {
    {"DecimalComma", "0,45", NumberStatus::kOk, 0.45},
    {"DecimalPoint", "0.45", NumberStatus::kOk, 0.45},
    {"SpacesAround", "  -1,5 ", NumberStatus::kOk, -1.5},
    {"TypographicMinus", "\u22122,25", NumberStatus::kOk, -2.25},
    {"Exponent", "5e-1", NumberStatus::kOk, 0.5},
    {"LeadingPlus", "+3", NumberStatus::kOk, 3},
    {"BothEndsIncluded", "-20", NumberStatus::kOk, -20},
    {"Empty", "", NumberStatus::kEmpty, 0},
    {"OnlySpaces", "   ", NumberStatus::kEmpty, 0},
    {"Word", "abc", NumberStatus::kNotANumber, 0},
    {"TwoSeparators", "1,2,3", NumberStatus::kNotANumber, 0},
    {"DigitGroups", "1.000,5", NumberStatus::kNotANumber, 0},
    {"WithUnit", "0,5 m", NumberStatus::kNotANumber, 0},
    {"Infinity", "inf", NumberStatus::kNotANumber, 0},
    {"NotANumber", "nan", NumberStatus::kNotANumber, 0},
    {"BeyondDouble", "1e999", NumberStatus::kNotANumber, 0},
    {"OtherDigits", "\u0663", NumberStatus::kNotANumber, 0},
    {"LoneSeparator", ",", NumberStatus::kNotANumber, 0},
    {"AboveRange", "20,001", NumberStatus::kOutOfRange, 0},
    {"FarBelowRange", "-1e6", NumberStatus::kOutOfRange, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, Typed, testing::ValuesIn(kTyped),
                         [](const testing::TestParamInfo<TypedCase>& info) {
                           return std::string(info.param.name);
                         });

// Semicolons, spaces and tabs part the items, and empty items are skipped. A comma never parts
// them, as it may be a decimal point: 0,2,5 is one item with two separators and is refused whole.
// One refusal empties the whole list, so the 0,1 read before it is not returned, and the x after
// it is not named.
TEST(TypedList, EachNumberAsOneIsReadAndTheFirstRefusedIsNamed) {
  const struct {
    const char* text;
    NumberStatus status;
    std::vector<double> values;
    const char* refused;
  } cases[] = {
      {"0,1; 0,25;0.4", NumberStatus::kOk, {0.1, 0.25, 0.4}, ""},
      {"  0,5  0,15\t1 ", NumberStatus::kOk, {0.5, 0.15, 1}, ""},
      {"0,3;;0,3;", NumberStatus::kOk, {0.3, 0.3}, ""},
      {" ; ", NumberStatus::kEmpty, {}, ""},
      {"0,1; 0,2,5; x", NumberStatus::kNotANumber, {}, "0,2,5"},
      {"0,1 30", NumberStatus::kOutOfRange, {}, "30"},
  };
  for (const auto& c : cases) {
    const UserNumbers read = ReadUserNumbers(QString::fromUtf8(c.text), NumberRange{-20, 20, 0.45});
    EXPECT_EQ(read.status, c.status) << c.text;
    // Compared exactly, so each item must give the same double as the literal in the table.
    EXPECT_EQ(read.values, c.values) << c.text;
    EXPECT_EQ(read.refused, QString::fromUtf8(c.refused)) << c.text;
  }
}

TEST(Refusal, SaysWhatIsWrongWithTheLocalesNumbers) {
  DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  // The lower limit has a fraction so that the range in the sentence also shows the decimal comma.
  const NumberRange range{-0.5, 20, 0.45};
  const QString notNumber =
      RefusalText(ReadUserNumber(QStringLiteral("x"), range), range, QStringLiteral("m"));
  EXPECT_TRUE(notNumber.contains(QStringLiteral("keine Zahl"))) << notNumber.toStdString();
  EXPECT_TRUE(notNumber.contains(QStringLiteral("0,45"))) << notNumber.toStdString();
  const QString outside =
      RefusalText(ReadUserNumber(QStringLiteral("30"), range), range, QStringLiteral("m"));
  EXPECT_TRUE(outside.contains(QStringLiteral("-0,5 bis 20 m"))) << outside.toStdString();
  // An accepted number and an empty field both give an empty text, so callers can show the result
  // without asking for the status first.
  EXPECT_TRUE(RefusalText(ReadUserNumber(QStringLiteral("1"), range), range, "m").isEmpty());
  EXPECT_TRUE(RefusalText(ReadUserNumber(QString(), range), range, "m").isEmpty());
}

TEST(Shown, NumbersUseTheLocalesDecimalPointAndNoMinusForZero) {
  DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(ShowNumber(1.5, 2), QStringLiteral("1,50"));
  // The sign is settled after rounding: -0.004 rounds to zero at two decimals and loses its minus,
  // -0.006 rounds to -0.01 and keeps it.
  EXPECT_EQ(ShowNumber(-0.004, 2), QStringLiteral("0,00"));
  EXPECT_EQ(ShowNumber(-0.006, 2), QStringLiteral("-0,01"));
  // The uncertainty sets the decimals of both numbers: 0.83 needs two for its two significant
  // digits, so 343.2149 is cut to 343,21. The 1 at the end does not decide here.
  EXPECT_EQ(ShowWithUncertainty(343.2149, 0.83, QStringLiteral("m/s"), 1),
            QStringLiteral("343,21 ± 0,83 m/s"));
  DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedKingdom));
  EXPECT_EQ(ShowNumber(1.5, 2), QStringLiteral("1.50"));
}

// A number the window shows in a field is read again when the field is read.
TEST(Shown, LargeNumbersHaveNoDigitGroupsAndReadBackAsTyped) {
  const NumberRange any{-1e6, 1e6, 1};
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
    DefaultLocale guard(locale);
    // Quarters and halves are exact in binary and fit in two decimals, so the value read back can
    // be compared for equality. With digit groups the German text would be 1.013,25, which the
    // reader refuses.
    for (double value : {1013.25, -44100.0, 999999.5}) {
      const QString shown = ShowNumber(value, 2);
      const UserNumber read = ReadUserNumber(shown, any);
      EXPECT_EQ(read.status, NumberStatus::kOk) << shown.toStdString();
      EXPECT_EQ(read.value, value) << shown.toStdString();
    }
  }
  DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(ShowNumber(1013.25, 2), QStringLiteral("1013,25"));
  EXPECT_EQ(ShowShortest(44100), QStringLiteral("44100"));
}

// The decimals reach one place past the first significant digit: 0.83 starts at the first decimal
// and gets 2, 0.000018 starts at the fifth and gets 6. Zero, NaN and infinity have no such digit,
// so the second argument is returned instead.
TEST(Shown, UncertaintiesGetTwoSignificantDigits) {
  EXPECT_EQ(DecimalsFor(0.83, 4), 2);
  EXPECT_EQ(DecimalsFor(12.0, 4), 0);
  EXPECT_EQ(DecimalsFor(0.000018, 4), 6);
  EXPECT_EQ(DecimalsFor(1e-12, 4), 9);  // never more than nine
  EXPECT_EQ(DecimalsFor(0.0, 4), 4);
  EXPECT_EQ(DecimalsFor(NAN, 3), 3);
  EXPECT_EQ(DecimalsFor(INFINITY, 3), 3);
}

// ---- Level meters ---------------------------------------------------------------------

// `frames` stereo frames with one sample of `left` and `right` in the middle.
std::vector<int16_t> Buffer(int frames, int16_t left, int16_t right) {
  // Samples are interleaved, left first. Index `frames` is the left sample of the middle frame
  // only when `frames` is even, so pass an even count of at least 2; an odd one would swap the
  // channels.
  std::vector<int16_t> samples(size_t(2) * frames, 0);
  samples[size_t(frames)] = left;
  samples[size_t(frames) + 1] = right;
  return samples;
}

constexpr double kRate = 1000;  // one frame a millisecond: times read plainly

TEST(Levels, PeakOfEachBufferPerChannel) {
  LevelTracker levels(kRate);
  const std::vector<int16_t> b = Buffer(100, 16384, -8192);
  levels.Feed(b.data(), 100);
  // Peaks are magnitudes relative to 32768: 16384 gives 0.5, and -8192 gives 0.25 without its
  // sign.
  EXPECT_DOUBLE_EQ(levels.Channel(0).peak, 0.5);
  EXPECT_DOUBLE_EQ(levels.Channel(1).peak, 0.25);
  EXPECT_FALSE(levels.Channel(0).clipped);
}

TEST(Levels, HeldPeakStaysForTheHoldTimeThenFollows) {
  LevelTracker levels(kRate, 1.5, 3.0);  // 1500 frames hold
  const std::vector<int16_t> loud = Buffer(500, 16384, 0), quiet = Buffer(500, 1638, 0);
  levels.Feed(loud.data(), 500);
  // Quiet buffers end 500, 1000 and 1500 frames after the loud one. The held peak still stands at
  // exactly 1500 and falls to the current peak with the fourth.
  for (int i = 0; i < 3; ++i) {
    levels.Feed(quiet.data(), 500);
    EXPECT_DOUBLE_EQ(levels.Channel(0).held, 0.5) << "after " << (i + 1) * 500 << " frames";
  }
  levels.Feed(quiet.data(), 500);  // 2000 frames on: the hold is over
  EXPECT_NEAR(levels.Channel(0).held, 0.05, 1e-4);
  EXPECT_NEAR(levels.Channel(0).peak, 0.05, 1e-4);
}

TEST(Levels, ClippingMarkStaysLitForTheClippingTime) {
  LevelTracker levels(kRate, 1.5, 3.0);
  const std::vector<int16_t> clipped = Buffer(1000, -32768, 32766), quiet = Buffer(1000, 100, 100);
  levels.Feed(clipped.data(), 1000);
  EXPECT_TRUE(levels.Channel(0).clipped) << "-32768 is full scale";
  EXPECT_FALSE(levels.Channel(1).clipped) << "32766 is not";
  levels.Feed(quiet.data(), 1000);
  // 2000 quiet frames so far, short of the 3000 that the 3.0 s come to at this rate; the next
  // buffer reaches them and the mark goes out.
  levels.Feed(quiet.data(), 1000);
  EXPECT_TRUE(levels.Channel(0).clipped);
  levels.Feed(quiet.data(), 1000);
  EXPECT_FALSE(levels.Channel(0).clipped);
  // The positive end of the 16-bit range is 32767, so it has to count as full scale just as -32768
  // does.
  const std::vector<int16_t> top = Buffer(10, 32767, 32767);
  levels.Feed(top.data(), 10);
  EXPECT_TRUE(levels.Channel(0).clipped);
  EXPECT_TRUE(levels.Channel(1).clipped);
  levels.Clear();
  EXPECT_FALSE(levels.Channel(0).clipped);
  EXPECT_EQ(levels.Channel(0).held, 0.0);
}

// A null pointer and a zero or negative frame count are ignored. They must not count as silence
// either: the peak stays at that of the last real buffer.
TEST(Levels, NothingToReadChangesNothing) {
  LevelTracker levels(kRate);
  const std::vector<int16_t> b = Buffer(10, 1000, 1000);
  levels.Feed(b.data(), 10);
  levels.Feed(nullptr, 10);
  levels.Feed(b.data(), 0);
  levels.Feed(b.data(), -5);
  EXPECT_NEAR(levels.Channel(0).peak, 1000 / 32768.0, 1e-12);
}

TEST(Levels, Decibels) {
  EXPECT_DOUBLE_EQ(ToDecibels(1.0), 0.0);
  EXPECT_NEAR(ToDecibels(0.5), -6.0206, 1e-4);
  EXPECT_EQ(ToDecibels(0.0), -90.0);
  // 1e-9 would be -180 dB and is raised to the floor given, here -60. Without a second argument
  // the floor is -90, which zero and NaN also get.
  EXPECT_EQ(ToDecibels(1e-9, -60.0), -60.0);
  EXPECT_EQ(ToDecibels(NAN), -90.0);
}

}  // namespace
}  // namespace analysis
