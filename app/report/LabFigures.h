// SPDX-License-Identifier: GPL-3.0-or-later
// The figures a lab report on a distance series states, from the points and the
// air of the room alone (so that each follows from the series' CSV and the
// set-up): the fit t = d / c + t0, c with its uncertainty budget, the value
// expected in that air (O. Cramer's formula, measure/Air.h) with the
// uncertainty the thermometer gives it, the deviation from it, and what a
// reader of the report should be warned of. No texts: the report's writer
// words them in its language.
//
// Plain C++; any thread.
#pragma once

#include <optional>
#include <vector>

#include "measure/Air.h"
#include "measure/Series.h"
#include "measure/Speed.h"

namespace report {

// What the experimenter states about the room and the readings.
struct LabConditions {
  // As read in the room; without a reading, measure::Air's 20 °C and 50 %
  // are assumed and the report says so.
  std::optional<double> temperatureC;
  std::optional<double> humidityPercent;
  // Standard uncertainties of the readings: each distance as read off the
  // tape, and the thermometer.
  double distanceUncertaintyM = measure::kDefaultDistanceUncertainty;
  double temperatureUncertaintyC = 0.5;
};

// What the combined uncertainty of c is made of.
enum class BudgetSource {
  kScatter,   // the points' scatter about the line (the fit's statistics)
  kDistance,  // the reading of each distance
};

struct BudgetPart {
  BudgetSource source;
  double stated = 0;  // kScatter: the residuals' standard deviation in ms; kDistance: m
  double speedU = 0;  // its standard uncertainty of c, m/s
};

enum class LabWarning {
  kNoFit,                // no line: `fit.status` says why
  kNoScatter,            // two points: c without an uncertainty
  kFarPoint,             // `point` lies far off the line
  kScatterBeyondClicks,  // the points lie further off the line than their standard errors explain
  kUnknownSpread,        // `count` points without their clicks' standard error
  kDeviation,            // c differs from the expected value by more than twice their uncertainty
  kNoExpectation,        // the air's values are beyond Cramer's formula: no expected value
  kTemperatureAssumed,   // no temperature stated: 20 °C assumed
  kHumidityAssumed,      // no humidity stated: 50 % assumed
  kAirExtrapolated,      // a temperature outside the 0 to 30 °C Cramer's formula was fitted for
};

struct LabNote {
  LabWarning warning;
  int point = -1;  // kFarPoint: its index
  int count = 0;   // kUnknownSpread: how many
};

// How far beyond the points' own standard errors their scatter about the line
// must be to be warned of: a factor on their root mean square, and at least
// kFarOffFloorMs (1 mm of sound), the resolution of a distance reading.
constexpr double kScatterBeyondClicks = 3.0;
// A deviation from the expected value larger than this many combined standard
// uncertainties is warned of (a coverage of about 95 %).
constexpr double kDeviationCoverage = 2.0;
// Cramer fitted his formula for these temperatures.
constexpr double kCramerMinC = 0.0;
constexpr double kCramerMaxC = 30.0;

struct LabFigures {
  measure::SeriesFit fit;
  std::optional<measure::PointKind>
      kind;          // of every point; none when they differ or there are none
  measure::Air air;  // of the expected value, assumed values included

  // c ± u(c): the fit's speed, the budget's parts and their root sum of
  // squares; the uncertainty only with three points or more.
  bool uncertaintyValid = false;
  std::vector<BudgetPart> budget;
  double speedU = 0;  // m/s

  // The value expected in the air and its uncertainty from the thermometer's.
  bool expectedValid = false;
  double expected = 0;   // m/s
  double expectedU = 0;  // m/s
  // c - expected, and the uncertainty of that difference (with u(c) known).
  double deviation = 0;  // m/s
  double deviationPercent = 0;
  double deviationU = 0;  // m/s

  std::vector<LabNote> notes;

  bool HasSpeed() const { return fit.valid; }
};

LabFigures ComputeLabFigures(const std::vector<measure::SeriesPoint>& points,
                             const LabConditions& conditions);

}  // namespace report
