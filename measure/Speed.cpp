// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Speed.h"

#include <cmath>

namespace measure {

Speed SpeedFromDelay(double distanceM, double delayMs, double delayUncertaintyMs,
                     double distanceUncertaintyM) {
  Speed s;
  if (!std::isfinite(distanceM) || !std::isfinite(delayMs) || !std::isfinite(delayUncertaintyMs) ||
      !std::isfinite(distanceUncertaintyM) || delayUncertaintyMs < 0 || distanceUncertaintyM < 0) {
    return s;
  }
  if (distanceM == 0.0) {
    s.status = SpeedStatus::kNoDistance;
    return s;
  }
  if (delayMs == 0.0) {
    s.status = SpeedStatus::kNoDelay;
    return s;
  }
  if ((distanceM > 0) != (delayMs > 0)) {
    s.status = SpeedStatus::kOppositeSigns;
    return s;
  }
  const double seconds = delayMs / 1000.0;
  const double value = distanceM / seconds;
  const double relative =
      std::hypot(distanceUncertaintyM / distanceM, delayUncertaintyMs / delayMs);
  if (!std::isfinite(value) || !std::isfinite(relative)) return s;
  s.status = SpeedStatus::kOk;
  s.valid = true;
  s.value = value;
  s.uncertainty = value * relative;
  return s;
}

double ExpectedSpeed(const Air& air) {
  return SpeedOfSound(air);
}

Expectation Compare(const Speed& measured, const Air& air) {
  Expectation e;
  e.expected = ExpectedSpeed(air);
  e.valid = e.expected > 0.0;
  if (e.valid && measured.valid) {
    e.deviationPercent = (measured.value - e.expected) / e.expected * 100.0;
    e.farOff = std::fabs(e.deviationPercent) > kFarOffPercent;
  }
  return e;
}

const char* Describe(SpeedStatus status) {
  switch (status) {
    case SpeedStatus::kOk:
      return "ok";
    case SpeedStatus::kBadInput:
      return "a distance, delay or uncertainty is not a usable number";
    case SpeedStatus::kNoDistance:
      return "the distance difference is zero";
    case SpeedStatus::kNoDelay:
      return "the delay is zero";
    case SpeedStatus::kOppositeSigns:
      return "the delay and the distance difference have opposite signs";
  }
  return "unknown status";
}

}  // namespace measure
