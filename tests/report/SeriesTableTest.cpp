// SPDX-License-Identifier: GPL-3.0-or-later
// The distance series' CSV: what is written in every column, that a series
// written is the series read back, that older files are read, and that a file
// that is no series is refused with the reason and without any point.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cmath>
#include <string>
#include <vector>

#include "app/report/SeriesTable.h"
#include "measure/Series.h"
#include "platform/numbers/Numbers.h"
#include "tests/support/CaseName.h"
#include "tests/support/CsvCells.h"
#include "tests/support/GermanLocale.h"

namespace report {
namespace {

using measure::PointKind;
using measure::SeriesPoint;

// Stands for a standard error that is not known. NaN is unequal even to itself, so two unknown
// values can't be compared with EXPECT_EQ, and ExpectSamePoints asks std::isnan first.
constexpr double kUnknown = NAN;

// Equal in every field, a standard error that is unknown on both sides included.
void ExpectSamePoints(const std::vector<SeriesPoint>& read,
                      const std::vector<SeriesPoint>& written) {
  // Ends only this helper when the sizes differ, before the loop could index past the shorter
  // series; the calling test goes on with the failure recorded.
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    // Exact equality on doubles is meant here: a file that rounds its numbers, even in the last
    // digit, is not the same series.
    EXPECT_EQ(read[i].distanceM, written[i].distanceM) << "point " << i;
    EXPECT_EQ(read[i].timeMs, written[i].timeMs) << "point " << i;
    EXPECT_EQ(read[i].kind, written[i].kind) << "point " << i;
    EXPECT_EQ(read[i].clicks, written[i].clicks) << "point " << i;
    // Both must be known or both unknown. The values are compared only where the written one is
    // known, since two NaNs would fail although they agree.
    EXPECT_EQ(std::isnan(read[i].stdErrorMs), std::isnan(written[i].stdErrorMs)) << "point " << i;
    if (!std::isnan(written[i].stdErrorMs)) {
      EXPECT_EQ(read[i].stdErrorMs, written[i].stdErrorMs) << "point " << i;
    }
  }
}

// ---- Writing ------------------------------------------------------------------------

TEST(SeriesCsv, HeaderWithUnitsThenEveryPointExactlyWithPointsWhateverTheLocale) {
  // German writes a decimal comma, which in a comma-separated row would split 0.25 into two cells
  // and shift all that follow.
  ZERDAK_USE_GERMAN_LOCALE(german);
  // The last two points hold the special cases: one click, whose standard error is unknown, and a
  // point typed in, with clicks and standard error left at their defaults.
  const std::vector<SeriesPoint> points = {
      {0.25, 0.72934, PointKind::kDelay, 30, 0.00042},
      {0.5, 1.4568001, PointKind::kDelay, 12, 0.0011},
      {0.75, 2.1851, PointKind::kDelay, 1, kUnknown},
      {1.0, 2.9137, PointKind::kDelay},
  };
  // The fit must be valid before going on: the header's last two columns are written only with a
  // fit, and the loop below indexes its residuals by point.
  const measure::SeriesFit fit = measure::FitSeries(points);
  ASSERT_TRUE(fit.valid);
  const auto rows = Rows(SeriesCsv(points, fit));
  ASSERT_EQ(rows.size(), points.size() + 1);
  EXPECT_EQ(rows[0].join(','), "distance_m,time_ms,kind,clicks,std_error_ms,residual_ms,far_off");
  for (size_t i = 0; i < points.size(); ++i) {
    const QStringList& row = rows[i + 1];
    ASSERT_EQ(row.size(), 7);
    EXPECT_EQ(Number(row[0]), points[i].distanceM);
    EXPECT_EQ(Number(row[1]), points[i].timeMs);
    EXPECT_EQ(row[2], "delay");
    // The residual is derived from the other columns, so it need only agree to a millionth of a
    // millisecond, while distance and time must be exact.
    EXPECT_NEAR(Number(row[5]), fit.residualsMs[i], 1e-6);
    EXPECT_EQ(row[6], "0");
  }
  EXPECT_EQ(rows[1][3], "30");
  EXPECT_EQ(Number(rows[1][4]), 0.00042);
  EXPECT_EQ(rows[3][3], "1");
  EXPECT_EQ(rows[3][4], "") << "one click has no standard error";
  EXPECT_EQ(rows[4][3], "") << "a point typed in has no clicks";
  EXPECT_EQ(rows[4][4], "");
}

TEST(SeriesCsv, NamesEveryKindAndFlagsTheFarPoint) {
  std::vector<SeriesPoint> points;
  for (double d : {0.5, 1.0, 1.5, 2.0, 2.5}) {
    points.push_back({d, d / 343.0 * 1000 + 0.1, PointKind::kLeftArrival});
  }
  // 0.2 ms at 343 m/s is 0.0686 m. The point lies in the middle of five evenly spaced ones, so a
  // least-squares line keeps its slope and rises by 0.2 / 5 = 0.04 ms, which leaves a residual of
  // 0.16 ms here and -0.04 ms at the others.
  points[2].timeMs += 0.2;  // 7 cm off
  const measure::SeriesFit fit = measure::FitSeries(points);
  ASSERT_EQ(fit.farPoint, 2);
  const auto rows = Rows(SeriesCsv(points, fit));
  // Row 0 is the header, so points[2] stands in row 3 and the unflagged first point in row 1.
  EXPECT_EQ(rows[3][2], "left_arrival");
  EXPECT_EQ(rows[3][6], "1");
  EXPECT_EQ(rows[1][6], "0");
  // Asked of KindName directly, because a fitted series has one kind only: mixed kinds give no
  // fit, and then there is no far_off column to test.
  EXPECT_STREQ(KindName(PointKind::kRightArrival), "right_arrival");
}

TEST(SeriesCsv, WithoutAFitOnlyThePoints) {
  const std::vector<SeriesPoint> one = {{0.5, 1.45, PointKind::kDelay}};
  // One point determines no line, so the residual_ms and far_off columns are left out altogether,
  // not written empty.
  const auto rows = Rows(SeriesCsv(one, measure::FitSeries(one)));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].join(','), "distance_m,time_ms,kind,clicks,std_error_ms");
  // The two commas at the end keep the empty clicks and std_error_ms cells, so the row has as many
  // fields as the header names.
  EXPECT_EQ(rows[1].join(','), "0.5,1.45,delay,,");
  // An empty series still gets its header. Reading refuses a header without points, so this case
  // can't join the round trips below.
  EXPECT_EQ(Rows(SeriesCsv({}, measure::SeriesFit())).size(), 1u);
}

// ---- Reading back -------------------------------------------------------------------

struct SeriesCase {
  const char* name;
  std::vector<SeriesPoint> points;
};

class RoundTrip : public testing::TestWithParam<SeriesCase> {};

TEST_P(RoundTrip, ReadsBackEveryPointExactly) {
  const std::vector<SeriesPoint>& points = GetParam().points;
  // The fit decides whether the text has five columns or seven, so the cases with and without one
  // take the reader through both headers.
  const SeriesRead read = ReadSeriesCsv(SeriesCsv(points, measure::FitSeries(points)));
  ASSERT_TRUE(read.Ok()) << read.error;
  ExpectSamePoints(read.points, points);
}

// Each case guards a way to lose something. 1.0 / 3.0 comes back equal only with enough digits, up
// to 17 for a double; 1e-9 and 3e-7 would become 0 with six decimals. A standard error of 0 is a
// known value and must not turn into the empty cell that means unknown.
const SeriesCase kSeries[] = {
    {"a fitted series with clicks and standard errors",
     {{0.2, 0.5831, PointKind::kDelay, 30, 0.00051},
      {0.4, 1.1662000000000001, PointKind::kDelay, 29, 0.0004},
      {0.6, 1.7493, PointKind::kDelay, 31, 1.0 / 3.0}}},
    {"one point, no fit", {{0.5, 1.45, PointKind::kRightArrival, 7, 0.002}}},
    {"points typed in", {{1, 3.1, PointKind::kLeftArrival}, {2, 6.0, PointKind::kLeftArrival}}},
    {"negative, tiny and large values",
     {{-0.3, -0.874, PointKind::kDelay, 100000, 1e-9},
      {1e-7, 3e-7, PointKind::kDelay, 2, 0},
      {49.999, 145.77, PointKind::kDelay, 1, kUnknown}}},
    {"mixed kinds, no fit",
     {{0.5, 1.4, PointKind::kDelay, 3, 0.01}, {1.0, 3.1, PointKind::kLeftArrival, 4, 0.02}}},
};

INSTANTIATE_TEST_SUITE_P(Table, RoundTrip, testing::ValuesIn(kSeries), CaseName{});

TEST(ReadSeriesCsv, ReadsTheOlderFilesWithoutClicksAndWindowsLineEnds) {
  struct Older {
    const char* name;
    std::string text;
  };
  // The byte order mark is a literal of its own because a hex escape takes in every hex digit
  // after it, and the d of distance_m is one. The second file has a far_off of 1, which must be
  // accepted without changing the point.
  const Older files[] = {
      {"points only", "distance_m,time_ms,kind\n0.25,0.73,delay\n0.5,1.46,delay\n"},
      {"with residuals",
       "distance_m,time_ms,kind,residual_ms,far_off\n0.25,0.73,delay,0.000000,0\n"
       "0.5,1.46,delay,-0.000000,1\n"},
      {"Windows line ends, a byte order mark, no last line end",
       "\xEF\xBB\xBF"
       "distance_m,time_ms,kind\r\n0.25,0.73,delay\r\n0.5,1.46,delay"},
      {"empty lines after the last point",
       "distance_m,time_ms,kind\n0.25,0.73,delay\n0.5,1.46,delay\n\n\n"},
  };
  // Columns an older file lacks leave clicks and standard error at their defaults, just as for
  // points typed in.
  const std::vector<SeriesPoint> expected = {{0.25, 0.73, PointKind::kDelay},
                                             {0.5, 1.46, PointKind::kDelay}};
  for (const Older& file : files) {
    SCOPED_TRACE(file.name);
    const SeriesRead read = ReadSeriesCsv(file.text);
    ASSERT_TRUE(read.Ok()) << read.error;
    ExpectSamePoints(read.points, expected);
  }
}

struct BadFile {
  const char* name;
  std::string text;
  std::string reason;
};

class BadFiles : public testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, AreRefusedWithTheReasonAndNoPoints) {
  const SeriesRead read = ReadSeriesCsv(GetParam().text);
  EXPECT_FALSE(read.Ok());
  // All or nothing: two of the cases have a good row before the bad one, and that row must not be
  // handed out either.
  EXPECT_TRUE(read.points.empty());
  EXPECT_EQ(read.error, GetParam().reason);
}

// These strings are initialised in the order they are defined, so they have to stay above
// kBadFiles, which is built from them.
const std::string kHeader = "distance_m,time_ms,kind,clicks,std_error_ms,residual_ms,far_off\n";
const std::string kRowOk = "0.25,0.73,delay,30,0.0004,0.000000,0\n";
// The refusal quotes the full seven-column header even though shorter ones are read as well.
const std::string kHeaderRefused =
    "its first line is not the header of one "
    "(distance_m,time_ms,kind,clicks,std_error_ms,residual_ms,far_off)";

// The "PK" bytes need their length of 7 spelled out, or the string would end at the first zero
// byte. The decimal comma turns 0,25 into two fields, hence 4 instead of 3. "inf" is refused
// though C's own number parsing takes it. In the last case the field has 4 + 60 = 64 characters:
// the escape byte is shown as "?", and the cut comes after 40, that is "?[2J" and 36 x, followed
// by "...".
const BadFile kBadFiles[] = {
    {"empty", "", "the file is empty"},
    {"empty lines", "\n\r\n\n", "the file is empty"},
    {"a header alone", kHeader, "it has no points"},
    {"the frames of a click",
     "frame,time_ms,left_percent,right_percent,left_arrival_ms,right_arrival_ms\n0,0,0,0,,\n",
     kHeaderRefused},
    {"semicolons", "distance_m;time_ms;kind\n0,25;0,73;delay\n", kHeaderRefused},
    {"the columns in another order", "time_ms,distance_m,kind\n0.73,0.25,delay\n", kHeaderRefused},
    {"bytes of something else", std::string("PK\x03\x04\0\0\x08", 7), kHeaderRefused},
    {"a word for a time", kHeader + kRowOk + "0.5,abc,delay,30,0.0004,0.000000,0\n",
     "line 3: \"abc\" in column time_ms is not a number"},
    {"a decimal comma", "distance_m,time_ms,kind\n0,25,0.73,delay\n",
     "line 2: 4 fields where the header names 3"},
    {"a field short", kHeader + "0.25,0.73,delay,30,0.0004,0.000000\n",
     "line 2: 6 fields where the header names 7"},
    {"no distance", "distance_m,time_ms,kind\n,0.73,delay\n",
     "line 2: \"\" in column distance_m is not a number"},
    {"an infinite time", "distance_m,time_ms,kind\n0.25,inf,delay\n",
     "line 2: \"inf\" in column time_ms is not a number"},
    {"an unknown kind", "distance_m,time_ms,kind\n0.25,0.73,echo\n",
     "line 2: unknown kind \"echo\" (delay, left_arrival or right_arrival)"},
    {"half a click", kHeader + "0.25,0.73,delay,2.5,0.0004,0.000000,0\n",
     "line 2: \"2.5\" in column clicks is not a count of clicks"},
    {"fewer than no clicks", kHeader + "0.25,0.73,delay,-1,0.0004,0.000000,0\n",
     "line 2: \"-1\" in column clicks is not a count of clicks"},
    {"a negative standard error", kHeader + "0.25,0.73,delay,30,-0.0004,0.000000,0\n",
     "line 2: \"-0.0004\" in column std_error_ms is negative"},
    {"a residual that is no number", kHeader + "0.25,0.73,delay,30,0.0004,x,0\n",
     "line 2: \"x\" in column residual_ms is not a number"},
    {"far off twice over", kHeader + "0.25,0.73,delay,30,0.0004,0.000000,2\n",
     "line 2: \"2\" in column far_off is neither 0 nor 1"},
    {"an empty line among the points", kHeader + kRowOk + "\n" + kRowOk,
     "line 3: the line is empty"},
    {"control bytes and a long field, shown tamed and cut",
     "distance_m,time_ms,kind\n0.25,\x1b[2J" + std::string(60, 'x') + ",delay\n",
     "line 2: \"?[2J" + std::string(36, 'x') + "...\" in column time_ms is not a number"},
};

INSTANTIATE_TEST_SUITE_P(Table, BadFiles, testing::ValuesIn(kBadFiles), CaseName{});

}  // namespace
}  // namespace report
