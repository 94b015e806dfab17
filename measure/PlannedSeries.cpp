// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/PlannedSeries.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {

// Distances on the steps are kept to the nanometre, so that 0.1 + 2 * 0.1 is
// stored, shown and written as 0.3.
double ToNanometres(double metres) {
  // Dividing by 1e9, which a double holds exactly, gives the double nearest to the decimal value;
  // multiplying by an inexact 1e-9 might miss it.
  return std::round(metres * 1e9) / 1e9;
}

// Negative distances pass, as the limit is on the magnitude.
bool UsableDistance(double metres) {
  return std::isfinite(metres) && std::fabs(metres) <= kMaxPlannedDistanceM;
}

}  // namespace

// The checks run from the numbers to the step to the count, and the first that fails sets the
// status and leaves the distances empty. Equal ends give a single distance.
DistancePlan PlanRange(double from, double to, double step) {
  DistancePlan plan;
  if (!UsableDistance(from) || !UsableDistance(to)) {
    plan.status = PlanStatus::kBadNumber;
    return plan;
  }
  if (!std::isfinite(step) || !(step > 0)) {
    plan.status = PlanStatus::kBadStep;
    return plan;
  }
  // The small addition makes up for rounding: from 0.1 to 0.3 by 0.1 the quotient comes out just
  // under 2, and floor alone would lose the last distance.
  const double steps = std::floor(std::fabs(to - from) / step + 1e-6);
  // Compared as a double, before the cast below: a tiny step can give a count that no int holds.
  if (steps + 1 > kMaxPlannedPoints) {
    plan.status = PlanStatus::kTooMany;
    return plan;
  }
  const double direction = to < from ? -1.0 : 1.0;
  for (int i = 0; i <= static_cast<int>(steps); ++i) {
    // Each distance is worked out from the start rather than from the one before, so rounding
    // errors do not add up. From 1 to 0.5 by 0.2 gives 1, 0.8 and 0.6.
    plan.distances.push_back(ToNanometres(from + direction * i * step));
  }
  plan.status = PlanStatus::kOk;
  return plan;
}

DistancePlan PlanList(const std::vector<double>& distances) {
  DistancePlan plan;
  // A new plan already has the status kEmpty.
  if (distances.empty()) return plan;
  if (distances.size() > size_t(kMaxPlannedPoints)) {
    plan.status = PlanStatus::kTooMany;
    return plan;
  }
  if (!std::all_of(distances.begin(), distances.end(), UsableDistance)) {
    plan.status = PlanStatus::kBadNumber;
    return plan;
  }
  plan.status = PlanStatus::kOk;
  // Typed distances are kept as they are, without the rounding that PlanRange applies.
  plan.distances = distances;
  return plan;
}

const char* Describe(PlanStatus status) {
  switch (status) {
    case PlanStatus::kOk:
      return "ok";
    case PlanStatus::kBadNumber:
      return "a distance is not a number within 100 m";
    case PlanStatus::kBadStep:
      return "the step is not a positive number";
    case PlanStatus::kTooMany:
      return "more than 200 distances";
    case PlanStatus::kEmpty:
      return "no distance";
  }
  return "unknown status";
}

int PlannedSeries::PointIndex(int entry) const {
  return Has(entry) ? pointIndex_[size_t(entry)] : -1;
}

int PlannedSeries::EntryOf(int point) const {
  const auto at = std::find(pointIndex_.begin(), pointIndex_.end(), point);
  // The test for a negative point is needed because unmeasured entries hold -1 in pointIndex_, and
  // the search would find one of them.
  return point >= 0 && at != pointIndex_.end() ? int(at - pointIndex_.begin()) : -1;
}

int PlannedSeries::NextToMeasure() const {
  for (int i = 0; i < Size(); ++i) {
    if (!entries_[size_t(i)].measured) return i;
  }
  return -1;
}

void PlannedSeries::AddMeasured(const SeriesPoint& point) {
  entries_.push_back({point.distanceM, true, point});
  Collect();
}

void PlannedSeries::Plan(const std::vector<double>& distances) {
  // remove_if keeps the order of the measured entries. An entry sent back by Repeat counts as
  // unmeasured and goes too.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const SeriesEntry& e) { return !e.measured; }),
                 entries_.end());
  for (double d : distances) entries_.push_back({d, false, SeriesPoint()});
  Collect();
}

bool PlannedSeries::Store(int entry, SeriesPoint point) {
  if (!Has(entry)) return false;
  SeriesEntry& e = entries_[size_t(entry)];
  // The planned distance wins over the one in the point, so entry and point agree. An entry
  // already measured is overwritten.
  point.distanceM = e.distanceM;
  e.point = point;
  e.measured = true;
  Collect();
  return true;
}

bool PlannedSeries::Repeat(int entry) {
  if (!Has(entry) || !entries_[size_t(entry)].measured) return false;
  // The entry keeps its place and distance, so NextToMeasure returns it ahead of unmeasured
  // entries further on.
  entries_[size_t(entry)].measured = false;
  entries_[size_t(entry)].point = SeriesPoint();
  Collect();
  return true;
}

bool PlannedSeries::Remove(int entry) {
  if (!Has(entry)) return false;
  // Later entries move down by one, so entry indices held outside have to be adjusted.
  entries_.erase(entries_.begin() + entry);
  Collect();
  return true;
}

void PlannedSeries::Clear() {
  entries_.clear();
  Collect();
}

// Rebuilds the points and their indices from the entries; every change to entries_ must end with
// this call, or Points, PointIndex and EntryOf go stale. Entries measured, unmeasured, measured
// give the indices 0, -1, 1.
void PlannedSeries::Collect() {
  points_.clear();
  pointIndex_.assign(entries_.size(), -1);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].measured) continue;
    pointIndex_[i] = static_cast<int>(points_.size());
    points_.push_back(entries_[i].point);
  }
}

}  // namespace measure
