// SPDX-License-Identifier: GPL-3.0-or-later
// Band-limited placement of a sound at a fractional delay: a sinc under a Kaiser
// window (beta 8) that spans kBandLimitedTaps frames. Every simulated path from the
// loudspeaker to a microphone is placed with this one kernel, so that all of them
// share its frequency response. Plain C++, any thread.
#pragma once

#include <array>
#include <cmath>

#include "measure/Pi.h"

namespace wave {

constexpr int kBandLimitedHalfWidth = 16;                    // frames either side
constexpr int kBandLimitedTaps = 2 * kBandLimitedHalfWidth;  // taps of one placement
constexpr double kBandLimitedKaiserBeta = 8.0;

// The modified Bessel function of the first kind, order 0, by its power series.
inline double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

// The windowed sinc at offset u frames; 0 from kBandLimitedHalfWidth on.
inline double BandLimitedKernel(double u) {
  const double ratio = u / kBandLimitedHalfWidth;
  if (std::fabs(ratio) >= 1.0) return 0.0;
  const double window = BesselI0(kBandLimitedKaiserBeta * std::sqrt(1.0 - ratio * ratio)) /
                        BesselI0(kBandLimitedKaiserBeta);
  const double sinc = u == 0.0 ? 1.0 : std::sin(measure::kPi * u) / (measure::kPi * u);
  return sinc * window;
}

// The response of a delay of whole + `fraction` frames (0 <= fraction < 1):
// element i weighs the delay whole + i - (kBandLimitedHalfWidth - 1). The taps
// sum to 1, so that a steady signal passes at its level.
inline std::array<double, kBandLimitedTaps> BandLimitedDelay(double fraction) {
  std::array<double, kBandLimitedTaps> taps{};
  double sum = 0;
  for (int i = 0; i < kBandLimitedTaps; ++i) {
    taps[i] = BandLimitedKernel(i - (kBandLimitedHalfWidth - 1) - fraction);
    sum += taps[i];
  }
  for (double& tap : taps) tap /= sum;
  return taps;
}

}  // namespace wave
