// SPDX-License-Identifier: GPL-3.0-or-later
// Statistics of one quantity over a run: n, mean, standard deviation and standard
// error, after rejecting outliers by the median and the median absolute deviation.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace measure {

// Values further than this many robust standard deviations (1.4826 MAD) from the
// median are outliers.
constexpr double kOutlierLimit = 3.5;

struct Summary {
  int64_t n = 0;         // values kept
  int64_t outliers = 0;  // values rejected by the robust rule
  bool valid = false;    // n >= 1: mean and median hold
  bool spread = false;   // n >= 2: std and sem hold
  double mean = 0;
  double std = 0;  // sample standard deviation (n - 1)
  double sem = 0;  // standard error of the mean
  double median = 0;
  double mad = 0;  // median absolute deviation of all values
  // The values fall into two groups, each of at least a tenth of them (and 3),
  // further apart than the minimum gap asked for and than six robust standard
  // deviations of either: the mean may stand for the wrong one.
  bool twoGroups = false;
};

class Quantity {
 public:
  // Values kept at most; later ones are counted as dropped.
  static constexpr size_t kMaxValues = size_t{1} << 20;

  // Non-finite values are not kept; they are counted as dropped.
  void Add(double value);
  // Adds `delta` to every value kept (a reference point that moved).
  void Shift(double delta);
  void Clear();

  int64_t Count() const { return static_cast<int64_t>(values_.size()); }
  int64_t Dropped() const { return dropped_; }

  // O(n log n): sorts a copy of the values. Two groups are looked for only when
  // `minGroupGap` is finite.
  Summary Summarise(double outlierLimit = kOutlierLimit, double minGroupGap = INFINITY) const;

 private:
  std::vector<double> values_;
  int64_t dropped_ = 0;
};

}  // namespace measure
