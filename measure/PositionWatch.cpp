// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/PositionWatch.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {

double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  const size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + long(half), values.end());
  const double upper = values[half];
  if (values.size() % 2 == 1) return upper;
  return 0.5 * (upper + *std::max_element(values.begin(), values.begin() + long(half)));
}

// The median of |a - b| of two independent normal values is 0.6745 * sqrt(2)
// standard deviations.
constexpr double kPairMedianPerSigma = 0.6745 * 1.41421356237;

}  // namespace

PositionWatch::PositionWatch(const WatchLimits& limits) : limits_(limits) {
  limits_.awayClicks = std::max(limits_.awayClicks, 1);
  limits_.settleClicks = std::max(limits_.settleClicks, 2);
  limits_.scatterPairs = std::max(limits_.scatterPairs, 1);
  limits_.positionClicks = std::max(limits_.positionClicks, 1);
  Reset();
}

void PositionWatch::Reset() {
  phase_ = Phase::kUnknown;
  position_ = lastMove_ = previous_ = NAN;
  pairs_.clear();
  steady_.clear();
  window_.clear();
  held_.clear();
}

void PositionWatch::Resettle() {
  if (phase_ == Phase::kSettled) phase_ = Phase::kUnknown;
  previous_ = NAN;  // no neighbours across the pause
  window_.clear();
  held_.clear();
}

double PositionWatch::Scatter() const {
  return pairs_.empty() ? 0.0 : Median(pairs_) / kPairMedianPerSigma;
}

double PositionWatch::Tolerance() const {
  return std::max(limits_.spreads * Scatter(), limits_.floorMs);
}

WatchEvent PositionWatch::Feed(double ms) {
  if (!std::isfinite(ms)) return WatchEvent::kIgnored;
  return phase_ == Phase::kSettled ? FeedSettled(ms) : FeedUnsettled(ms);
}

WatchEvent PositionWatch::FeedSettled(double ms) {
  if (std::fabs(ms - position_) <= Tolerance()) {
    held_.clear();  // an away click before this one was an outlier
    AddPair(previous_, ms);
    previous_ = ms;
    Push(steady_, ms, limits_.positionClicks);
    position_ = Median(steady_);
    return WatchEvent::kSteady;
  }
  held_.push_back(ms);
  if (int(held_.size()) < limits_.awayClicks) return WatchEvent::kHeld;
  phase_ = Phase::kMoving;
  previous_ = NAN;
  window_ = held_;  // a step between two clicks: they already lie at the new position
  held_.clear();
  return WatchEvent::kMoveStarted;
}

WatchEvent PositionWatch::FeedUnsettled(double ms) {
  // Before the first position nothing better than every neighbour is known of
  // the scatter; while moving, the scatter of the positions before stands.
  if (phase_ == Phase::kUnknown) AddPair(previous_, ms);
  previous_ = ms;
  Push(window_, ms, limits_.settleClicks);
  if (int(window_.size()) < limits_.settleClicks) return WatchEvent::kUnsettled;
  const double middle = Median(window_);
  const double tolerance = Tolerance();
  for (double v : window_) {
    if (std::fabs(v - middle) > tolerance) return WatchEvent::kUnsettled;
  }
  if (phase_ == Phase::kMoving) {
    for (size_t i = 1; i < window_.size(); ++i) AddPair(window_[i - 1], window_[i]);
  }
  phase_ = Phase::kSettled;
  steady_ = window_;
  const double before = position_;
  position_ = middle;
  lastMove_ = position_ - before;  // NaN at the first position
  return WatchEvent::kSettled;
}

void PositionWatch::AddPair(double a, double b) {
  if (std::isfinite(a) && std::isfinite(b)) Push(pairs_, std::fabs(b - a), limits_.scatterPairs);
}

void PositionWatch::Push(std::vector<double>& values, double ms, int keep) {
  values.push_back(ms);
  if (int(values.size()) > keep) values.erase(values.begin());
}

}  // namespace measure
