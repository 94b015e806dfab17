// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of a lab report held against values worked out by hand: points
// made from a known speed and offset give them back, the uncertainty budget's
// parts follow the textbook's propagation and combine as a root sum of squares,
// the expected value is Cramer's, and each warning appears where it belongs
// and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/report/LabFigures.h"
#include "measure/Air.h"
#include "tests/support/CaseName.h"

namespace report {
namespace {

using measure::PointKind;
using measure::SeriesPoint;

// Points at `distances` on t = d / c + t0, each time moved by its `offsets` (ms).
std::vector<SeriesPoint> Line(double c, double t0, const std::vector<double>& distances,
                              PointKind kind, const std::vector<double>& offsets = {}) {
  std::vector<SeriesPoint> points;
  for (size_t i = 0; i < distances.size(); ++i) {
    const double off = i < offsets.size() ? offsets[i] : 0.0;
    points.push_back({distances[i], distances[i] / c * 1000.0 + t0 + off, kind, 30, 0.0005});
  }
  return points;
}

LabConditions RoomAt(double celsius, double percent) {
  LabConditions c;
  c.temperatureC = celsius;
  c.humidityPercent = percent;
  return c;
}

struct KnownLine {
  const char* name;
  PointKind kind;
  double c, t0;
};

class ExactPoints : public testing::TestWithParam<KnownLine> {};

// With no scatter, the only uncertainty is the distances': c u / sqrt(Sxx), and
// Sxx = 0.2 m² for 0.2, 0.4, 0.6 and 0.8 m.
TEST_P(ExactPoints, GiveBackTheirSpeedAndOffsetWithTheDistancesUncertainty) {
  const KnownLine& line = GetParam();
  const LabFigures f =
      ComputeLabFigures(Line(line.c, line.t0, {0.2, 0.4, 0.6, 0.8}, line.kind), RoomAt(20, 50));
  ASSERT_TRUE(f.HasSpeed());
  ASSERT_TRUE(f.kind.has_value());
  EXPECT_EQ(*f.kind, line.kind);
  EXPECT_NEAR(f.fit.speed, line.c, 1e-9);
  EXPECT_NEAR(f.fit.offsetMs, line.t0, 1e-12);
  ASSERT_TRUE(f.uncertaintyValid);
  ASSERT_EQ(f.budget.size(), 2u);
  EXPECT_EQ(f.budget[0].source, BudgetSource::kScatter);
  EXPECT_NEAR(f.budget[0].speedU, 0.0, 1e-6);
  EXPECT_EQ(f.budget[1].source, BudgetSource::kDistance);
  EXPECT_EQ(f.budget[1].stated, 0.001);
  EXPECT_NEAR(f.budget[1].speedU, line.c * 0.001 / std::sqrt(0.2), 1e-9);
  EXPECT_NEAR(f.speedU, line.c * 0.001 / std::sqrt(0.2), 1e-6);
}

const KnownLine kLines[] = {
    {"the delay at 20 degrees", PointKind::kDelay, 343.2, 0.0},
    {"the left arrival behind a latency", PointKind::kLeftArrival, 338.0, 2.35},
    {"the right arrival in warm air", PointKind::kRightArrival, 351.7, -0.12},
};

INSTANTIATE_TEST_SUITE_P(Table, ExactPoints, testing::ValuesIn(kLines), CaseName{});

// Offsets of +d, -d, -d, +d are orthogonal to the line: the fit keeps the true
// line, every residual is d in size and their standard deviation d sqrt(2).
TEST(LabFigures, TheBudgetCombinesTheScatterAndTheDistancesAsARootSumOfSquares) {
  const double c = 343.2, delta = 0.002;  // ms
  const LabFigures f = ComputeLabFigures(
      Line(c, 0.01, {0.2, 0.4, 0.6, 0.8}, PointKind::kDelay, {delta, -delta, -delta, delta}),
      RoomAt(20, 50));
  ASSERT_TRUE(f.uncertaintyValid);
  EXPECT_NEAR(f.fit.speed, c, 1e-9);
  const double sxx = 0.2, spread = delta * std::sqrt(2.0);
  const double slopeU = spread / std::sqrt(sxx);    // ms per metre
  const double scatterU = c * c * slopeU / 1000.0;  // |dc/dslope| = c² / 1000
  const double distanceU = c * 0.001 / std::sqrt(sxx);
  ASSERT_EQ(f.budget.size(), 2u);
  EXPECT_NEAR(f.budget[0].stated, spread, 1e-12);
  EXPECT_NEAR(f.budget[0].speedU, scatterU, 1e-9);
  EXPECT_NEAR(f.budget[1].speedU, distanceU, 1e-9);
  EXPECT_NEAR(f.speedU, std::sqrt(scatterU * scatterU + distanceU * distanceU), 1e-9);
  EXPECT_NEAR(f.speedU, 1.0695, 5e-4);  // the same, worked out on paper
}

TEST(LabFigures, ExpectsCramersValueWithTheThermometersUncertaintyAndTheDeviationFromIt) {
  const double c = 340.0;
  const LabFigures f =
      ComputeLabFigures(Line(c, 0, {0.5, 1.0, 1.5}, PointKind::kDelay), RoomAt(20, 50));
  ASSERT_TRUE(f.expectedValid);
  EXPECT_NEAR(f.expected, 343.99, 0.005);  // O. Cramer at 20 °C, 50 %, 1013.25 hPa
  measure::Air warmer, colder;
  warmer.temperatureC = 20.5;
  colder.temperatureC = 19.5;
  const double perHalfDegree =
      (measure::SpeedOfSound(warmer) - measure::SpeedOfSound(colder)) / 2.0;
  EXPECT_NEAR(f.expectedU, perHalfDegree, 1e-4);
  EXPECT_NEAR(f.expectedU, 0.31, 0.02);  // some 0.6 m/s per kelvin, more in humid air
  EXPECT_NEAR(f.deviation, c - f.expected, 1e-9);
  EXPECT_NEAR(f.deviationPercent, (c - f.expected) / f.expected * 100.0, 1e-9);
  EXPECT_NEAR(f.deviationU, std::hypot(f.speedU, f.expectedU), 1e-12);
}

TEST(LabFigures, AssumesTheRoomsAirWhereNoneIsStated) {
  const LabFigures f =
      ComputeLabFigures(Line(343.0, 0, {0.5, 1.0, 1.5}, PointKind::kDelay), LabConditions{});
  EXPECT_EQ(f.air.temperatureC, 20.0);
  EXPECT_EQ(f.air.humidityPercent, 50.0);
  EXPECT_NEAR(f.expected, 343.99, 0.005);
}

// ---- Warnings -----------------------------------------------------------------------

struct WarningCase {
  const char* name;
  std::vector<SeriesPoint> points;
  LabConditions conditions;
  std::multiset<LabWarning> expected;
  int farPoint = -1;
  int unknown = 0;
};

class Warnings : public testing::TestWithParam<WarningCase> {};

TEST_P(Warnings, AreGivenWhereTheyBelongAndNowhereElse) {
  const WarningCase& c = GetParam();
  const LabFigures f = ComputeLabFigures(c.points, c.conditions);
  std::multiset<LabWarning> given;
  for (const LabNote& note : f.notes) {
    given.insert(note.warning);
    if (note.warning == LabWarning::kFarPoint) {
      EXPECT_EQ(note.point, c.farPoint);
    }
    if (note.warning == LabWarning::kUnknownSpread) {
      EXPECT_EQ(note.count, c.unknown);
    }
  }
  EXPECT_EQ(given, c.expected);
}

std::vector<SeriesPoint> Typed(std::vector<SeriesPoint> points, size_t count) {
  for (size_t i = 0; i < count && i < points.size(); ++i) {
    points[i].clicks = 0;
    points[i].stdErrorMs = NAN;
  }
  return points;
}

std::vector<SeriesPoint> Mixed() {
  std::vector<SeriesPoint> points = Line(343, 0, {0.2, 0.4, 0.6}, PointKind::kDelay);
  points[1].kind = PointKind::kLeftArrival;
  return points;
}

const std::vector<double> kFive = {0.5, 1.0, 1.5, 2.0, 2.5};

const WarningCase kWarnings[] = {
    {"a good series", Line(343.5, 0, kFive, PointKind::kDelay), RoomAt(20, 50), {}},
    {"two points",
     Line(343.5, 0, {0.5, 1.0}, PointKind::kDelay),
     RoomAt(20, 50),
     {LabWarning::kNoScatter}},
    {"kinds mixed", Mixed(), RoomAt(20, 50), {LabWarning::kNoFit}},
    {"one point 7 cm off",
     Line(343.5, 0, kFive, PointKind::kDelay, {0, 0, 0.2, 0, 0}),
     RoomAt(20, 50),
     {LabWarning::kFarPoint, LabWarning::kScatterBeyondClicks},
     2},
    {"misread distances",
     Line(343.5, 0, kFive, PointKind::kDelay, {0.006, -0.006, 0, -0.006, 0.006}),
     RoomAt(20, 50),
     {LabWarning::kScatterBeyondClicks}},
    {"points typed in",
     Typed(Line(343.5, 0, kFive, PointKind::kDelay), 2),
     RoomAt(20, 50),
     {LabWarning::kUnknownSpread},
     -1,
     2},
    {"far from the expected value",
     Line(330, 0, kFive, PointKind::kDelay),
     RoomAt(20, 50),
     {LabWarning::kDeviation}},
    {"no air stated",
     Line(343.5, 0, kFive, PointKind::kDelay),
     LabConditions{},
     {LabWarning::kTemperatureAssumed, LabWarning::kHumidityAssumed}},
    {"a frosty room",
     Line(328.5, 0, kFive, PointKind::kDelay),
     RoomAt(-5, 50),
     {LabWarning::kAirExtrapolated}},
    {"air beyond the formula",
     Line(343.5, 0, kFive, PointKind::kDelay),
     RoomAt(NAN, 50),
     {LabWarning::kNoExpectation}},
};

INSTANTIATE_TEST_SUITE_P(Table, Warnings, testing::ValuesIn(kWarnings), CaseName{});

}  // namespace
}  // namespace report
