// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a series of click times stands still, jumps away or has settled at a
// new value: how the series assistant sees that a microphone was moved.
//
// The scatter of the times is estimated robustly from the differences of
// neighbouring clicks (their median), so that a move among them, which changes
// only a few differences, does not inflate it. A click further than Tolerance()
// (a number of scatters, at least a floor) from the settled position is away;
// one away click alone is an outlier and left out, two in a row start a move.
// A position has settled when the last few clicks all lie within the tolerance
// of their median.
//
// Plain C++; one thread at a time (the GUI thread in the program).
#pragma once

#include <cstddef>
#include <vector>

namespace measure {

struct WatchLimits {
  // Times closer than this (3 us, about 1 mm of sound) are never told apart:
  // the delays of one position wander by about that much in a real room.
  double floorMs = 0.003;
  double spreads = 5.0;     // a click this many scatters from the position is away
  int awayClicks = 2;       // away clicks in a row that start a move
  int settleClicks = 5;     // clicks within the tolerance of their median that settle
  int scatterPairs = 32;    // neighbouring pairs the scatter is estimated from
  int positionClicks = 16;  // steady clicks whose median is the position
};

enum class WatchEvent : int {
  kSteady = 0,       // the click lies at the settled position
  kHeld = 1,         // away from it, held back: an outlier or the start of a move
  kMoveStarted = 2,  // the last away click in a row: the position is left
  kUnsettled = 3,    // no position has settled since the start or the last move
  kSettled = 4,      // this click settled a position; SettleClicks() are its clicks
  kIgnored = 5,      // not a finite number
};

class PositionWatch {
 public:
  explicit PositionWatch(const WatchLimits& limits = WatchLimits());

  // One accepted click's time, in ms.
  WatchEvent Feed(double ms);
  // The clicks stopped for a while (the run stopped): the next clicks settle a
  // position anew, which LastMove holds against the one before.
  void Resettle();
  // Forgets everything.
  void Reset();

  const WatchLimits& Limits() const { return limits_; }
  bool Settled() const { return phase_ == Phase::kSettled; }
  // The median of the settled position's last steady clicks; NaN before the first.
  double Position() const { return position_; }
  // The last position settled minus the one before it; NaN until there were two.
  double LastMove() const { return lastMove_; }
  // Robust standard deviation of one click's time; 0 before two clicks.
  double Scatter() const;
  // How far a click may lie from the position and still be at it.
  double Tolerance() const;
  // The clicks that settled the last position, oldest first.
  const std::vector<double>& SettleClicks() const { return window_; }

 private:
  enum class Phase { kUnknown, kSettled, kMoving };

  WatchEvent FeedSettled(double ms);
  WatchEvent FeedUnsettled(double ms);
  void AddPair(double a, double b);
  void Push(std::vector<double>& values, double ms, int keep);

  WatchLimits limits_;
  Phase phase_ = Phase::kUnknown;
  double position_;
  double lastMove_;
  double previous_;             // the last click a neighbouring difference is taken from
  std::vector<double> pairs_;   // |differences| of neighbouring clicks, oldest first
  std::vector<double> steady_;  // the settled position's last steady clicks
  std::vector<double> window_;  // the last unsettled clicks, or those that settled
  std::vector<double> held_;    // away clicks in a row
};

}  // namespace measure
