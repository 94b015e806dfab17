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

Summary Quantity::Summarise(double outlierLimit) const {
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
  const double reach = limit * 1.4826 * s.mad;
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
