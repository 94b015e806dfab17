// SPDX-License-Identifier: GPL-3.0-or-later
// Two-channel recordings with transients at exactly known times: our click as a
// sound card plays it, a hand clap, a tick, written as functions of continuous
// time (so that any fractional delay is exact) and sampled into float channels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Signals.h"
#include "measure/Pi.h"

namespace measure::test {

// Our click (+full scale at frame 0, -full scale at frame 2) as a band-limited
// converter plays it: two Lanczos-windowed sincs (a = 16 frames).
inline Pulse OurClick() {
  auto kernel = [](double t) {
    constexpr double a = 16;
    if (std::fabs(t) >= a) return 0.0;
    if (std::fabs(t) < 1e-12) return 1.0;
    const double x = measure::kPi * t;
    return std::sin(x) / x * std::sin(x / a) / (x / a);
  };
  return [kernel](double t) { return kernel(t - 16) - kernel(t - 18); };
}

// A hand clap: a burst of 12 partials between 500 Hz and 5 kHz with random phases,
// rising in about 0.3 ms and decaying over 3 ms (silent after 30 ms); peak 1. The
// same `seed` gives the same clap.
inline Pulse Clap(double rate, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> frequency(500, 5000), phase(0, 2 * measure::kPi);
  std::vector<double> w, p;
  for (int k = 0; k < 12; ++k) {
    w.push_back(2 * measure::kPi * frequency(random) / rate);
    p.push_back(phase(random));
  }
  const double attack = 0.3e-3 * rate, decay = 3e-3 * rate;
  auto raw = [=](double t) {
    if (t <= 0 || t > 10 * decay) return 0.0;
    const double rise = 1 - std::exp(-t / attack);
    double v = 0;
    for (size_t k = 0; k < w.size(); ++k) v += std::sin(w[k] * t + p[k]);
    return rise * rise * std::exp(-t / decay) * v;
  };
  double peak = 0;
  for (double t = 0; t < 4 * decay; t += 0.5) peak = std::max(peak, std::fabs(raw(t)));
  return [=](double t) { return raw(t) / peak; };
}

// A tick: a short burst at 4 kHz, 0.1 ms wide.
inline Pulse Tick(double rate) {
  return Gabor(4000, 0.1, rate);
}

struct Planar {
  std::vector<float> left, right;
  int64_t Frames() const { return int64_t(left.size()); }
};

// Each channel the sum of its sources plus white Gaussian noise of `noise` RMS;
// with `quantise` the samples are rounded to 16 bits, as a WAV file keeps them.
// A source is evaluated only within `reachMs` of its onset.
inline Planar Record(int64_t frames, double rate, const std::vector<Source>& left,
                     const std::vector<Source>& right, double noise = 0, uint32_t seed = 1,
                     bool quantise = true, double reachMs = 25) {
  Planar out;
  out.left.assign(size_t(frames), 0.0f);
  out.right.assign(size_t(frames), 0.0f);
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  const double reach = reachMs * rate / 1000;
  for (int c = 0; c < 2; ++c) {
    std::vector<double> v(size_t(frames), 0.0);
    if (noise > 0)
      for (double& x : v) x = noise * gauss(random);
    for (const Source& s : c == 0 ? left : right) {
      const int64_t from = std::max<int64_t>(0, int64_t(std::floor(s.at)) - 32);
      const int64_t to = std::min<int64_t>(frames, int64_t(std::ceil(s.at + reach)));
      for (int64_t n = from; n < to; ++n) v[size_t(n)] += s.level * s.pulse(double(n) - s.at);
    }
    std::vector<float>& channel = c == 0 ? out.left : out.right;
    for (int64_t n = 0; n < frames; ++n) {
      double x = v[size_t(n)];
      if (quantise) x = std::clamp(std::lrint(x * 32768.0), -32768L, 32767L) / 32768.0;
      channel[size_t(n)] = float(x);
    }
  }
  return out;
}

}  // namespace measure::test
