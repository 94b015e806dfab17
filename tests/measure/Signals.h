// SPDX-License-Identifier: GPL-3.0-or-later
// Test signals with exactly known arrival times: pulses written as functions of
// continuous time and sampled at whole frames, so that any fractional delay is
// exact without an interpolator (and independent of the code under test).
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "measure/Pi.h"

namespace measure::test {

using Pulse = std::function<double(double)>;  // time in frames after the onset -> level

// A Gaussian-windowed tone: smooth and band-limited well below the Nyquist rate.
inline Pulse Gabor(double frequencyHz, double widthMs, double rate) {
  const double w = 2 * measure::kPi * frequencyHz / rate, s = widthMs * rate / 1000.0;
  return [w, s](double t) {
    const double u = t - 3 * s;  // centred three widths after the onset
    return std::exp(-0.5 * u * u / (s * s)) * std::cos(w * u);
  };
}

// A small loudspeaker's ringing: a tone that rises as t^3 and decays over `decayMs`.
inline Pulse Ringing(double frequencyHz, double decayMs, double rate) {
  const double w = 2 * measure::kPi * frequencyHz / rate, tau = decayMs * rate / 1000.0;
  return [w, tau](double t) {
    if (t <= 0) return 0.0;
    const double x = t / tau;
    return x * x * x * std::exp(-3 * x) * 7.4 * std::sin(w * t);
  };
}

struct Source {
  Pulse pulse;
  double at = 0;     // onset frame (fractional)
  double level = 0;  // fraction of full scale at the pulse's unit
};

// Interleaved 16-bit stereo frames: each channel the sum of its sources plus white
// Gaussian noise of `noise` RMS (fraction of full scale) from `seed`.
inline std::vector<int16_t> Stereo(int frames, const std::vector<Source>& left,
                                   const std::vector<Source>& right, double noise = 0,
                                   uint32_t seed = 1) {
  std::vector<int16_t> out(size_t(2) * frames);
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  for (int c = 0; c < 2; ++c) {
    const auto& sources = c == 0 ? left : right;
    for (int n = 0; n < frames; ++n) {
      double v = noise > 0 ? noise * gauss(random) : 0.0;
      for (const Source& s : sources) v += s.level * s.pulse(n - s.at);
      out[2 * n + c] = int16_t(std::lrint(std::clamp(v * 32768.0, -32768.0, 32767.0)));
    }
  }
  return out;
}

}  // namespace measure::test
