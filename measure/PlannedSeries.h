// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of a distance series as they are planned and taken: each is a
// distance, measured or still to be measured. A point taken by hand is an entry
// measured at once; a planned series adds distances still to be measured, which
// the series assistant (SeriesAssistant.h) measures in their order.
//
// Plain C++; one thread at a time (the GUI thread in the program).
#pragma once

#include <vector>

#include "measure/Series.h"

namespace measure {

struct SeriesEntry {
  double distanceM = 0;
  bool measured = false;
  SeriesPoint point;  // holds only when measured; its distance is distanceM
};

// A planned series longer than this is a typing error rather than a plan.
constexpr int kMaxPlannedPoints = 200;
// Distances beyond this many metres either way are refused.
constexpr double kMaxPlannedDistanceM = 100.0;

enum class PlanStatus : int {
  kOk = 0,
  kBadNumber = 1,  // a distance that is not a finite number within kMaxPlannedDistanceM
  kBadStep = 2,    // a step that is not a positive finite number
  kTooMany = 3,    // more than kMaxPlannedPoints distances
  kEmpty = 4,      // a list without a distance
};

struct DistancePlan {
  PlanStatus status = PlanStatus::kEmpty;
  std::vector<double> distances;  // metres, in the order they are measured; empty unless kOk
};

// From `from` to `to` by `step` (positive; the series goes down when `to` is
// below `from`): `to` is the last distance when it lies on the steps within a
// millionth of a step, else the last step before it.
DistancePlan PlanRange(double from, double to, double step);
// The distances as typed, in their order; the same distance may come twice.
DistancePlan PlanList(const std::vector<double>& distances);

const char* Describe(PlanStatus status);

class PlannedSeries {
 public:
  const std::vector<SeriesEntry>& Entries() const { return entries_; }
  int Size() const { return static_cast<int>(entries_.size()); }
  // The measured points in the order of their entries: what the fit is over.
  const std::vector<SeriesPoint>& Points() const { return points_; }
  // The index in Points() of entry `entry`'s point; -1 when it is not measured
  // or there is no such entry.
  int PointIndex(int entry) const;
  // The entry of point `point` of Points(); -1 when there is no such point.
  int EntryOf(int point) const;
  // The first entry still to be measured; -1 when every one is.
  int NextToMeasure() const;

  // A point measured by hand, appended.
  void AddMeasured(const SeriesPoint& point);
  // Replaces the entries still to be measured by `distances`, appended after
  // the measured ones, which stay.
  void Plan(const std::vector<double>& distances);
  // Entry `entry` measured as `point` (its distance becomes the entry's). False,
  // changing nothing, when there is no such entry.
  bool Store(int entry, SeriesPoint point);
  // Discards entry `entry`'s value: it is to be measured again. False when there
  // is no such entry or it holds no value.
  bool Repeat(int entry);
  // Removes entry `entry` with its distance and value; false when there is none.
  bool Remove(int entry);
  void Clear();

 private:
  bool Has(int entry) const { return entry >= 0 && entry < Size(); }
  void Collect();

  std::vector<SeriesEntry> entries_;
  std::vector<SeriesPoint> points_;
  std::vector<int> pointIndex_;  // per entry
};

}  // namespace measure
