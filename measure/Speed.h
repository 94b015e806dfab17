// SPDX-License-Identifier: GPL-3.0-or-later
// The speed of sound from a distance difference and the L->R delay, and the value
// expected in the air of the room (Cramer's formula, measure/Air.h).
#pragma once

#include "measure/Air.h"

namespace measure {

constexpr double kDefaultDistanceUncertainty = 0.001;  // metres

enum class SpeedStatus : int {
  kOk = 0,
  kBadInput = 1,       // a value that is not a finite number, or a negative uncertainty
  kNoDistance = 2,     // the distance difference is 0
  kNoDelay = 3,        // the delay is 0
  kOppositeSigns = 4,  // the farther microphone heard the click first
};

struct Speed {
  SpeedStatus status = SpeedStatus::kBadInput;
  bool valid = false;
  double value = 0;        // m/s
  double uncertainty = 0;  // standard uncertainty, m/s
};

// c = Δd / Δt, with Δd in metres (right microphone's distance minus the left's)
// and Δt the L->R delay in ms; the uncertainty combines the delay's (its standard
// error, ms) and the distance's (m) in quadrature.
Speed SpeedFromDelay(double distanceM, double delayMs, double delayUncertaintyMs,
                     double distanceUncertaintyM = kDefaultDistanceUncertainty);

// How far a measured speed may lie from the expected one before it is taken for
// a wrong measurement rather than an imprecise one: the air's temperature and
// humidity and a centimetre on a short distance each account for a few percent
// at most, while a reflection timed as the direct sound is off by far more.
constexpr double kFarOffPercent = 10.0;

struct Expectation {
  bool valid = false;           // UsableAir(air)
  double expected = 0;          // SpeedOfSound(air), m/s
  double deviationPercent = 0;  // of the measured value from it; 0 without a measured value
  bool farOff = false;          // a measured value deviates by more than kFarOffPercent
};

double ExpectedSpeed(const Air& air);  // m/s; 0 when !UsableAir(air)
Expectation Compare(const Speed& measured, const Air& air);

const char* Describe(SpeedStatus status);

}  // namespace measure
