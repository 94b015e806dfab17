// SPDX-License-Identifier: GPL-3.0-or-later
// A series of readings over distances, fitted by least squares to t = d / c + t0:
// the slope gives the speed of sound, the intercept every constant offset of the
// system (latency, the click's shape).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace measure {

enum class PointKind : int {
  kDelay = 0,         // distance difference (m) with the L->R delay
  kLeftArrival = 1,   // the left microphone's distance with its arrival time
  kRightArrival = 2,  // the right microphone's
};

struct SeriesPoint {
  double distanceM = 0;
  double timeMs = 0;
  PointKind kind = PointKind::kDelay;
  // The clicks the time is the mean of, and its standard error; 0 and NaN
  // where they are not known (a point typed in or read from an older table).
  int64_t clicks = 0;
  double stdErrorMs = std::numeric_limits<double>::quiet_NaN();
};

enum class FitStatus : int {
  kOk = 0,
  kTooFewPoints = 1,  // fewer than two
  kBadPoint = 2,      // a distance or time that is not a finite number
  kMixedKinds = 3,    // points of different kinds lie on different lines
  kNoSpread = 4,      // every point at one distance
  kNotPositive = 5,   // the time does not grow with the distance
};

struct SeriesFit {
  FitStatus status = FitStatus::kTooFewPoints;
  bool valid = false;             // speed and offset hold
  bool uncertaintyValid = false;  // three points or more: the uncertainties hold
  int n = 0;
  double speed = 0;             // m/s
  double speedUncertainty = 0;  // standard uncertainty, m/s
  double offsetMs = 0;          // t0
  double offsetUncertaintyMs = 0;
  double rSquared = 0;
  int farPoint = -1;                // index of a point far off the line, or -1
  std::vector<double> residualsMs;  // time minus the line, per point
};

// How many standard deviations of its prediction from the other points a point
// must lie off their line to be flagged, and how far at least: 3 us is 1 mm of
// sound, the usual uncertainty of a distance, so that very precise points are
// not flagged for a scatter below what matters.
constexpr double kFarOffLimit = 5.0;
constexpr double kFarOffFloorMs = 0.003;

SeriesFit FitSeries(const std::vector<SeriesPoint>& points);

const char* Describe(FitStatus status);

}  // namespace measure
