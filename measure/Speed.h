// SPDX-License-Identifier: GPL-3.0-or-later
// The speed of sound from a distance difference and the L->R delay, and the value
// expected in dry air at a temperature.
#pragma once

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

struct Expectation {
  bool valid = false;           // the temperature is above absolute zero and finite
  double expected = 0;          // 331.3 * sqrt(1 + T / 273.15) m/s
  double deviationPercent = 0;  // of the measured value from it; 0 without a measured value
};

double ExpectedSpeed(double temperatureC);  // 0 at or below absolute zero
Expectation Compare(const Speed& measured, double temperatureC);

const char* Describe(SpeedStatus status);

}  // namespace measure
