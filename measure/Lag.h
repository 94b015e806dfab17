// SPDX-License-Identifier: GPL-3.0-or-later
// The lag between two recordings of one click: the peak of their cross-correlation
// over the echo gate, to a small fraction of a frame.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "measure/EchoGate.h"

namespace measure {

// How the correlation peak is placed between frames.
//  kSinc: the maximum of the band-limited correlation, by Newton steps on its
//         windowed-sinc reconstruction from 16 lags.
//  kCosine: a cosine through the three top lags (exact for a cosine-shaped peak).
//  kParabolic: a parabola through the three top lags (biased towards whole frames).
// kSinc is the default: on the simulated room (benchmarks/measure_accuracy: a small
// loudspeaker, noise 35 dB below the weaker click, gains 1:1 to 1:6, with and
// without an echo 1 ms behind) its L->R bias stays within 0.01 us and its rms at
// the Cramer-Rao bound (0.23-0.25 us), while the cosine is biased by 0.14 us
// and the parabola by 0.27 us. It costs about 0.6 us more per 4096-frame buffer
// (some 3.1 us in all, against 2.5 and 2.4 us).
enum class Interpolation : int { kSinc = 0, kCosine = 1, kParabolic = 2 };

// Taps of the windowed-sinc interpolator for a point `fraction` (0 <= fraction < 1)
// past frame f: the value there is the sum of x(f - 15 + j) * taps[j], j = 0..31.
constexpr int kResampleTaps = 32;
void ResampleTaps(double fraction, double* taps);

// The sum of squares of x[0..count), in doubles: A's energy in an estimate.
double Energy(const float* x, int count);

struct LagResult {
  bool valid = false;
  double lag = 0;          // frames by which B's click follows A's
  double correlation = 0;  // normalised correlation at the lag: 1 for the same shape
  double gain = 0;         // B's level relative to A's (least squares)
};

// Estimates lags with the gate window; holds its workspace, so that an estimate
// allocates nothing. One thread at a time.
class LagEstimator {
 public:
  LagEstimator(const GateWindow& window, Interpolation interpolation);

  // A's windowed samples `a[0..aCount)` start at frame `aFirst`, its window opened
  // at `aStart`; `b` is B's stretch, unwindowed, and `prior` a guess of the lag to
  // within a few frames. B is windowed at aStart + lag, the window following the
  // click, so that the window cuts both clicks alike and the lag is unbiased; the
  // estimate is repeated until the window stands where the lag says. `aEnergy`:
  // Energy(a, aCount) where it is kept with A (a learnt click), NaN to have it summed.
  LagResult Estimate(const float* a, int64_t aFirst, int aCount, double aStart, const Segment& b,
                     double prior, double aEnergy = NAN);

  const GateWindow& Window() const { return window_; }
  // Gates later estimates with `window`, no longer than the one given at
  // construction (the workspace is sized for that).
  void SetWindow(const GateWindow& window);

 private:
  static constexpr int kLags = 10;  // lags either side of the guess
  static constexpr int kPad = kLags + 4;
  // How near (frames) the window must stand to the lag for the final estimate:
  // the estimate moves by a few hundredths of the window's misplacement.
  static constexpr double kSettle = 0.05;

  GateWindow window_;
  Interpolation interpolation_;
  std::vector<float> padded_;  // B windowed, with kPad zeros either side
  std::vector<double> r_;
};

}  // namespace measure
