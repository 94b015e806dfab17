// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/SeriesAssistant.h"

#include <algorithm>

namespace measure {

namespace {

AssistantLimits Sanitised(AssistantLimits limits) {
  const AssistantLimits defaults;
  if (!std::isfinite(limits.targetStdErrorMs) || limits.targetStdErrorMs < 0)
    limits.targetStdErrorMs = defaults.targetStdErrorMs;
  limits.maxClicks = std::max(limits.maxClicks, 2);
  limits.minClicks = std::clamp(limits.minClicks, 2, limits.maxClicks);
  return limits;
}

}  // namespace

void SeriesAssistant::AddMeasured(const SeriesPoint& point) {
  series_.AddMeasured(point);
}

bool SeriesAssistant::Repeat(int entry) {
  if (!series_.Repeat(entry)) return false;
  Retarget(true);
  return true;
}

bool SeriesAssistant::Remove(int entry) {
  if (!series_.Remove(entry)) return false;
  const bool same = entry != target_;
  if (entry < target_) --target_;
  Retarget(same);
  return true;
}

void SeriesAssistant::Clear() {
  Stop();
  series_.Clear();
}

bool SeriesAssistant::Start(const DistancePlan& plan, const AssistantLimits& limits) {
  if (plan.status != PlanStatus::kOk || plan.distances.empty()) return false;
  limits_ = Sanitised(limits);
  series_.Plan(plan.distances);
  watch_ = PositionWatch(limits_.watch);
  rejected_ = leftOut_ = 0;
  justStored_ = false;
  storedDistanceM_ = NAN;
  target_ = series_.NextToMeasure();
  AwaitMove();
  return true;
}

void SeriesAssistant::Stop() {
  state_ = AssistantState::kOff;
  series_.Plan({});
  target_ = -1;
  clicks_.Clear();
  justStored_ = false;
}

bool SeriesAssistant::Feed(double ms) {
  if (!Active() || state_ == AssistantState::kDone) return false;
  switch (watch_.Feed(ms)) {
    case WatchEvent::kSteady:
      clicks_.Add(ms);
      return StoreIfDone();
    case WatchEvent::kMoveStarted:
      ++leftOut_;
      clicks_.Clear();
      justStored_ = false;
      state_ = AssistantState::kMoving;
      return false;
    case WatchEvent::kSettled:
      Settled();
      return StoreIfDone();
    case WatchEvent::kHeld:
    case WatchEvent::kUnsettled:
    case WatchEvent::kIgnored:
      ++leftOut_;
      return false;
  }
  return false;
}

void SeriesAssistant::FeedRejected() {
  if (!Active()) return;
  ++rejected_;
}

void SeriesAssistant::RunStopped() {
  if (!Active() || state_ == AssistantState::kDone) return;
  watch_.Resettle();
  clicks_.Clear();
  if (state_ == AssistantState::kMeasuring) state_ = AssistantState::kSettling;
}

StoreOutcome SeriesAssistant::StoreNow() {
  if (!Active()) return StoreOutcome::kNotActive;
  if (state_ == AssistantState::kDone) return StoreOutcome::kNothingLeft;
  if (!watch_.Settled() || state_ == AssistantState::kMoving ||
      state_ == AssistantState::kSettling) {
    return StoreOutcome::kMoving;
  }
  if (clicks_.Count() < 2) return StoreOutcome::kTooFewClicks;
  Store();
  return StoreOutcome::kStored;
}

// The clicks that settled the position were counted as left out while they
// came; they are the first of the position's now.
void SeriesAssistant::Settled() {
  const std::vector<double>& settling = watch_.SettleClicks();
  leftOut_ = std::max<int64_t>(0, leftOut_ - int64_t(settling.size()) + 1);
  clicks_.Clear();
  for (double v : settling) clicks_.Add(v);
  const double move = watch_.LastMove();
  if (std::isfinite(move) && std::fabs(move) > watch_.Tolerance()) {
    moveSeen_ = true;
    justStored_ = false;
  }
  state_ = moveSeen_ ? AssistantState::kMeasuring : AssistantState::kAwaitMove;
}

bool SeriesAssistant::StoreIfDone() {
  if (state_ != AssistantState::kMeasuring) return false;
  const int64_t count = clicks_.Count();
  if (count < limits_.maxClicks) {
    if (count < limits_.minClicks) return false;
    const Summary s = clicks_.Summarise();
    if (!s.spread || !(s.sem <= limits_.targetStdErrorMs)) return false;
  }
  Store();
  return true;
}

void SeriesAssistant::Store() {
  const Summary s = clicks_.Summarise();
  SeriesPoint point;
  point.timeMs = s.mean;
  point.kind = PointKind::kDelay;
  point.clicks = s.n;
  if (s.spread) point.stdErrorMs = s.sem;
  series_.Store(target_, point);
  storedDistanceM_ = series_.Entries()[size_t(target_)].distanceM;
  target_ = series_.NextToMeasure();
  if (target_ < 0) {
    state_ = AssistantState::kDone;
    clicks_.Clear();
  } else {
    AwaitMove();
  }
  justStored_ = true;
}

void SeriesAssistant::Retarget(bool same) {
  if (!Active()) return;
  const int next = series_.NextToMeasure();
  if (next < 0) {
    target_ = -1;
    state_ = AssistantState::kDone;
    clicks_.Clear();
    return;
  }
  if (state_ == AssistantState::kDone || !same || next != target_) {
    target_ = next;
    justStored_ = false;
    AwaitMove();
  }
}

void SeriesAssistant::AwaitMove() {
  state_ = AssistantState::kAwaitMove;
  moveSeen_ = false;
  clicks_.Clear();
}

AssistantStatus SeriesAssistant::Status() const {
  AssistantStatus s;
  s.state = state_;
  s.target = target_;
  if (target_ >= 0) s.targetDistanceM = series_.Entries()[size_t(target_)].distanceM;
  s.justStored = justStored_;
  s.storedDistanceM = storedDistanceM_;
  s.clicks = clicks_.Count();
  if (s.clicks >= 2) {
    const Summary summary = clicks_.Summarise();
    if (summary.spread) s.stdErrorMs = summary.sem;
  }
  s.targetStdErrorMs = limits_.targetStdErrorMs;
  s.maxClicks = limits_.maxClicks;
  s.rejected = rejected_;
  s.leftOut = leftOut_;
  return s;
}

const char* Describe(AssistantState state) {
  switch (state) {
    case AssistantState::kOff:
      return "off";
    case AssistantState::kAwaitMove:
      return "waiting for the microphone to be moved";
    case AssistantState::kMoving:
      return "the microphone is being moved";
    case AssistantState::kSettling:
      return "waiting for steady clicks";
    case AssistantState::kMeasuring:
      return "measuring";
    case AssistantState::kDone:
      return "every distance is measured";
  }
  return "unknown state";
}

const char* Describe(StoreOutcome outcome) {
  switch (outcome) {
    case StoreOutcome::kStored:
      return "stored";
    case StoreOutcome::kNotActive:
      return "the assistant does not run";
    case StoreOutcome::kNothingLeft:
      return "every distance is measured";
    case StoreOutcome::kMoving:
      return "the position has not settled";
    case StoreOutcome::kTooFewClicks:
      return "fewer than two clicks at the position";
  }
  return "unknown outcome";
}

}  // namespace measure
