// SPDX-License-Identifier: GPL-3.0-or-later
// The series assistant: it measures a planned distance series by itself. It
// says which distance to set next, sees the microphone being moved (the time
// jumps away from its settled value and settles again, PositionWatch.h), leaves
// out the clicks taken while it moves, measures the new position until the
// standard error of its mean is small enough or enough clicks are taken, and
// stores the point. A point can be measured again or removed; a point can be
// stored at once where no move was seen (a step too small to see, or the
// microphone already in place).
//
// It is fed one click at a time: the time the series is of (the L->R delay, or
// the delay from a reference channel to the microphone) of an accepted click,
// or that a click was rejected.
//
// Plain C++; one thread at a time (the GUI thread in the program).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "measure/PlannedSeries.h"
#include "measure/PositionWatch.h"
#include "measure/Statistics.h"

namespace measure {

struct AssistantLimits {
  double targetStdErrorMs = 0.0005;  // a point is stored once its standard error is this small
  int maxClicks = 100;               // ... or once it has this many clicks
  int minClicks = 10;                // and never with fewer (but for StoreNow)
  WatchLimits watch;
};

enum class AssistantState : int {
  kOff = 0,
  kAwaitMove = 1,  // asks for the next distance; waits for the microphone to move
  kMoving = 2,     // the microphone is being moved: its clicks are left out
  kSettling = 3,   // the run stopped while a point was measured: waits for steady clicks
  kMeasuring = 4,  // measures the point at the new position
  kDone = 5,       // every planned distance is measured
};

// What StoreNow did.
enum class StoreOutcome : int {
  kStored = 0,
  kNotActive = 1,     // the assistant does not run
  kNothingLeft = 2,   // every distance is measured
  kMoving = 3,        // the position has not settled yet
  kTooFewClicks = 4,  // fewer than two clicks at the position
};

// What the assistant is doing, for the words that say it.
struct AssistantStatus {
  AssistantState state = AssistantState::kOff;
  int target = -1;  // the entry to be measured
  double targetDistanceM = NAN;
  bool justStored = false;  // a point was stored and no move seen since
  double storedDistanceM = NAN;
  int64_t clicks = 0;  // at the present position, towards the point
  double stdErrorMs = NAN;
  double targetStdErrorMs = 0;
  int maxClicks = 0;
  int64_t rejected = 0;  // clicks rejected since the start
  int64_t leftOut = 0;   // accepted clicks not taken: held away, moving, unsettled
};

class SeriesAssistant {
 public:
  SeriesAssistant() = default;

  // ---- The series -----------------------------------------------------------------
  const PlannedSeries& Series() const { return series_; }
  // A point taken by hand.
  void AddMeasured(const SeriesPoint& point);
  // Entry `entry` measured again: its value is discarded, and the assistant, if
  // it runs, asks for its distance next. False when it holds no value.
  bool Repeat(int entry);
  // Entry `entry` removed with its distance; false when there is none.
  bool Remove(int entry);
  // Removes every entry and stops.
  void Clear();

  // ---- The assistant --------------------------------------------------------------
  // Plans `plan` (its status must be kOk) after the points measured so far, and
  // measures it. False, changing nothing, for a plan that is not kOk.
  bool Start(const DistancePlan& plan, const AssistantLimits& limits = AssistantLimits());
  // Stops; the distances not measured are dropped, the points stay.
  void Stop();
  bool Active() const { return state_ != AssistantState::kOff; }

  // One accepted click's time in ms. True when it completed a point.
  bool Feed(double ms);
  void FeedRejected();
  // The run stopped: the clicks of the point under way are discarded, and when
  // clicks come again its position settles anew.
  void RunStopped();
  // Stores the point at the present position now, with the clicks it has.
  StoreOutcome StoreNow();

  AssistantStatus Status() const;
  const AssistantLimits& Limits() const { return limits_; }
  const PositionWatch& Watch() const { return watch_; }

 private:
  void Settled();
  bool StoreIfDone();
  void Store();
  // After the entries changed: the entry to measure next, and whether it is
  // still the one under way (`same`, an index shifted by a removal).
  void Retarget(bool same);
  void AwaitMove();

  PlannedSeries series_;
  AssistantLimits limits_;
  PositionWatch watch_;
  AssistantState state_ = AssistantState::kOff;
  int target_ = -1;
  bool moveSeen_ = false;  // since the target was set
  bool justStored_ = false;
  double storedDistanceM_ = NAN;
  Quantity clicks_;  // at the present position, since it settled or a point was stored
  int64_t rejected_ = 0;
  int64_t leftOut_ = 0;
};

const char* Describe(AssistantState state);
const char* Describe(StoreOutcome outcome);

}  // namespace measure
