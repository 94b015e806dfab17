// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report/LabFigures.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// The step over which the expected speed's slope in temperature is taken.
constexpr double kTemperatureStepC = 0.05;
constexpr double kMinAirC = -100.0, kMaxAirC = 100.0;  // measure::UsableAir's range

std::optional<measure::PointKind> CommonKind(const std::vector<measure::SeriesPoint>& points) {
  if (points.empty()) return std::nullopt;
  for (const measure::SeriesPoint& p : points) {
    if (p.kind != points[0].kind) return std::nullopt;
  }
  return points[0].kind;
}

// The sum of the squared distances from their mean.
double DistanceSpread(const std::vector<measure::SeriesPoint>& points) {
  double mean = 0;
  for (const measure::SeriesPoint& p : points) mean += p.distanceM;
  mean /= static_cast<double>(points.size());
  double sxx = 0;
  for (const measure::SeriesPoint& p : points) sxx += (p.distanceM - mean) * (p.distanceM - mean);
  return sxx;
}

// The standard deviation of the residuals about the line (n - 2 degrees of freedom).
double ResidualSpread(const measure::SeriesFit& fit) {
  double squares = 0;
  for (double r : fit.residualsMs) squares += r * r;
  return std::sqrt(squares / static_cast<double>(fit.residualsMs.size() - 2));
}

// The root mean square of the points' standard errors; NaN when one is unknown.
double StandardErrorRms(const std::vector<measure::SeriesPoint>& points) {
  double squares = 0;
  for (const measure::SeriesPoint& p : points) squares += p.stdErrorMs * p.stdErrorMs;
  return std::sqrt(squares / static_cast<double>(points.size()));
}

// The expected speed's change per degree Celsius, within the formula's range.
double SpeedPerDegree(const measure::Air& air) {
  measure::Air low = air, high = air;
  low.temperatureC = std::max(air.temperatureC - kTemperatureStepC, kMinAirC);
  high.temperatureC = std::min(air.temperatureC + kTemperatureStepC, kMaxAirC);
  return (measure::SpeedOfSound(high) - measure::SpeedOfSound(low)) /
         (high.temperatureC - low.temperatureC);
}

// c's uncertainty budget; every part needs three points or more.
void AddBudget(const std::vector<measure::SeriesPoint>& points, const LabConditions& conditions,
               LabFigures& f) {
  if (!f.fit.uncertaintyValid) return;
  f.uncertaintyValid = true;
  f.budget.push_back({BudgetSource::kScatter, ResidualSpread(f.fit), f.fit.speedUncertainty});
  // An error e in one distance d_i moves the slope by -slope (d_i - mean) e / Sxx;
  // independent errors of u each move c by c u / sqrt(Sxx) together.
  const double distanceU =
      f.fit.speed * conditions.distanceUncertaintyM / std::sqrt(DistanceSpread(points));
  f.budget.push_back({BudgetSource::kDistance, conditions.distanceUncertaintyM, distanceU});
  double squares = 0;
  for (const BudgetPart& part : f.budget) squares += part.speedU * part.speedU;
  f.speedU = std::sqrt(squares);
}

void AddExpectation(const LabConditions& conditions, LabFigures& f) {
  if (!measure::UsableAir(f.air)) return;
  f.expectedValid = true;
  f.expected = measure::ExpectedSpeed(f.air);
  f.expectedU = std::fabs(SpeedPerDegree(f.air)) * conditions.temperatureUncertaintyC;
  if (!f.HasSpeed()) return;
  f.deviation = f.fit.speed - f.expected;
  f.deviationPercent = (f.fit.speed / f.expected - 1.0) * 100.0;
  if (f.uncertaintyValid) f.deviationU = std::hypot(f.speedU, f.expectedU);
}

void AddNotes(const std::vector<measure::SeriesPoint>& points, const LabConditions& conditions,
              LabFigures& f) {
  auto note = [&](LabWarning w, int point = -1, int count = 0) {
    f.notes.push_back({w, point, count});
  };
  if (!f.fit.valid) note(LabWarning::kNoFit);
  if (f.fit.valid && !f.fit.uncertaintyValid) note(LabWarning::kNoScatter);
  if (f.fit.farPoint >= 0) note(LabWarning::kFarPoint, f.fit.farPoint);
  const int unknown = static_cast<int>(std::count_if(
      points.begin(), points.end(), [](const auto& p) { return !std::isfinite(p.stdErrorMs); }));
  if (unknown > 0) note(LabWarning::kUnknownSpread, -1, unknown);
  if (f.uncertaintyValid && unknown == 0) {
    const double scatter = f.budget.front().stated, clicks = StandardErrorRms(points);
    if (scatter > kScatterBeyondClicks * clicks && scatter > measure::kFarOffFloorMs) {
      note(LabWarning::kScatterBeyondClicks);
    }
  }
  if (f.uncertaintyValid && f.expectedValid &&
      std::fabs(f.deviation) > kDeviationCoverage * f.deviationU) {
    note(LabWarning::kDeviation);
  }
  if (!f.expectedValid) note(LabWarning::kNoExpectation);
  if (!conditions.temperatureC) note(LabWarning::kTemperatureAssumed);
  if (!conditions.humidityPercent) note(LabWarning::kHumidityAssumed);
  if (f.expectedValid && (f.air.temperatureC < kCramerMinC || f.air.temperatureC > kCramerMaxC)) {
    note(LabWarning::kAirExtrapolated);
  }
}

}  // namespace

LabFigures ComputeLabFigures(const std::vector<measure::SeriesPoint>& points,
                             const LabConditions& conditions) {
  LabFigures f;
  f.fit = measure::FitSeries(points);
  f.kind = CommonKind(points);
  if (conditions.temperatureC) f.air.temperatureC = *conditions.temperatureC;
  if (conditions.humidityPercent) f.air.humidityPercent = *conditions.humidityPercent;
  AddBudget(points, conditions, f);
  AddExpectation(conditions, f);
  AddNotes(points, conditions, f);
  return f;
}

}  // namespace report
