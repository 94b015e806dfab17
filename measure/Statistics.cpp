// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Statistics.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {

double MedianOfSorted(const std::vector<double>& v) {
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The same median of values in any order, in O(n); reorders them.
double MedianOf(std::vector<double>& v) {
  const size_t n = v.size();
  const auto middle = v.begin() + std::ptrdiff_t(n / 2);
  std::nth_element(v.begin(), middle, v.end());
  if (n % 2) return *middle;
  return 0.5 * (*std::max_element(v.begin(), middle) + *middle);
}

constexpr double kMadToStd = 1.4826;
constexpr double kGroupSeparation = 6.0;  // robust standard deviations between two groups

double RobustStd(std::vector<double>::const_iterator begin,
                 std::vector<double>::const_iterator end) {
  std::vector<double> values(begin, end);
  const double median = MedianOf(values);
  for (double& v : values) v = std::fabs(v - median);
  return kMadToStd * MedianOf(values);
}

// Sorted values that fall into two groups (Summary::twoGroups).
bool TwoGroups(const std::vector<double>& sorted, double minGap) {
  const size_t n = sorted.size(), least = std::max<size_t>(3, n / 10);
  if (!std::isfinite(minGap) || n < 2 * least) return false;
  size_t split = least;  // the second group starts here
  for (size_t i = least; i <= n - least; ++i) {
    if (sorted[i] - sorted[i - 1] > sorted[split] - sorted[split - 1]) split = i;
  }
  const auto at = sorted.begin() + std::ptrdiff_t(split);
  const double gap = *at - *(at - 1);
  const double spread = std::max(RobustStd(sorted.begin(), at), RobustStd(at, sorted.end()));
  return gap >= minGap && gap > kGroupSeparation * spread;
}

}  // namespace

void Quantity::Add(double value) {
  if (!std::isfinite(value) || values_.size() >= kMaxValues) {
    ++dropped_;
    return;
  }
  values_.push_back(value);
}

void Quantity::Shift(double delta) {
  if (!std::isfinite(delta)) return;
  for (double& v : values_) v += delta;
}

void Quantity::Clear() {
  values_.clear();
  dropped_ = 0;
}

Summary Quantity::Summarise(double outlierLimit, double minGroupGap) const {
  Summary s;
  if (values_.empty()) return s;
  std::vector<double> sorted = values_;
  std::sort(sorted.begin(), sorted.end());
  s.median = MedianOfSorted(sorted);
  std::vector<double> deviations(sorted.size());
  for (size_t i = 0; i < sorted.size(); ++i) deviations[i] = std::fabs(sorted[i] - s.median);
  s.mad = MedianOf(deviations);
  const double limit =
      std::isfinite(outlierLimit) && outlierLimit > 0 ? outlierLimit : kOutlierLimit;
  const double reach = limit * kMadToStd * s.mad;
  s.twoGroups = TwoGroups(sorted, minGroupGap);
  // Sums about the median keep the precision when the spread is small.
  double sum = 0, squares = 0;
  for (double v : sorted) {
    const double d = v - s.median;
    if (std::fabs(d) > reach) {
      ++s.outliers;
      continue;
    }
    ++s.n;
    sum += d;
    squares += d * d;
  }
  s.valid = s.n >= 1;
  const double meanOffset = sum / double(s.n);
  s.mean = s.median + meanOffset;
  if (s.n >= 2) {
    s.spread = true;
    const double variance = std::max(0.0, (squares - sum * meanOffset) / double(s.n - 1));
    s.std = std::sqrt(variance);
    s.sem = s.std / std::sqrt(double(s.n));
  }
  return s;
}

}  // namespace measure
